// SPDX-License-Identifier: MIT
#pragma once

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ on a
// POSIX system, and by default that signal ends the program: the result code
// on screen would go with it. Ignored, the write comes back short instead, and
// the page file reports "Stream write error" as it does on a full disk. Each
// system has its form in a source of its own (filesizesignal_posix.cpp,
// filesizesignal_windows.cpp); Windows has no such signal.
namespace filesizesignal {

// From now on a write past the limit fails instead of ending the process.
void ignore();

} // namespace filesizesignal
