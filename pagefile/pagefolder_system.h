// SPDX-License-Identifier: MIT
#pragma once

// What the choice of the page's folder (pagefile/pagefolder.h) needs of the
// operating system. Each system has its form in a source of its own
// (pagefolder_posix.cpp, pagefolder_windows.cpp).

#include <filesystem>

namespace pagefolder {

// The folder that holds the program's own file, where a start from there
// needs another folder for the page; empty where no start needs one (POSIX,
// where the program lives in /usr/bin and the desktop menu starts it in the
// home folder).
std::filesystem::path programFolder();

// Whether the user may create a file in `folder`, as its access list says;
// true when that cannot be told.
bool isWritable(const std::filesystem::path& folder);

// The folder the Start-menu entry starts the program in: the user's profile
// folder, %USERPROFILE%. Empty when there is none.
std::filesystem::path profileFolder();

} // namespace pagefolder
