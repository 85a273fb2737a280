// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include <windows.h>

// Owners of what Windows' calls hand out, let go on every way out. Only the
// _windows sources include it.
namespace windowshandle {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
// A handle from CreateFileW, OpenProcessToken and the like.
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
// Memory that a call allocated with LocalAlloc, such as a security descriptor.
using LocalMemory = std::unique_ptr<void, LocalFreer>;

} // namespace windowshandle
