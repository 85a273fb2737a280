// SPDX-License-Identifier: MIT
#pragma once

// Paths as Windows resolves them. Only the _windows sources include it; it is
// built on Windows alone.
#include <filesystem>

#include <windows.h>

namespace windowspath {

// The path of what `handle` opened, every reparse point on the way resolved,
// without the "\\?\" that the system puts in front; empty when the system
// does not say.
std::filesystem::path finalPathOf(HANDLE handle);

} // namespace windowspath
