// SPDX-License-Identifier: MIT
#pragma once

// What the choice of the page's folder (system/pagefile/pagefolder.h) needs of the
// operating system. Each system has its form in a source of its own
// (pagefolder_posix.cpp, pagefolder_windows.cpp).

#include <filesystem>

namespace pagefolder {

// Whether `current` is a folder that gives way to the user's own when it is
// not writable: on Windows the folder that holds the program's own file, on
// POSIX any folder.
bool currentGivesWay(const std::filesystem::path& current);

// Whether the user may create a file in `folder`, as the system says when
// asked for the user's rights (on Windows its access list); true when that
// cannot be told.
bool isWritable(const std::filesystem::path& folder);

// Whether tester.html in `folder` is another user's file or link (a device,
// which only the system makes, is no one's) and others may make names in
// `folder`: on POSIX by its mode or its owner, on Windows by its owner or its
// access list.
bool holdsAnotherUsersPage(const std::filesystem::path& folder);

// The user's own folder for the page: on Windows the folder the Start-menu
// entry starts the program in, the user's profile folder %USERPROFILE%; on
// POSIX the folder usersOwnFolderOf (system/pagefile/pagefolder.h) chooses from the
// environment, made with mode 0700 when missing. Empty when there is none.
std::filesystem::path usersOwnFolder();

} // namespace pagefolder
