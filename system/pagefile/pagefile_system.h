// SPDX-License-Identifier: MIT
#pragma once

// What the page file needs of the operating system. Each system has its form
// in a source of its own (pagefile_posix.cpp, pagefile_windows.cpp), which also
// defines readPageFile of pagefile.h.

#include "system/pagefile/pagefile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pagefile {

// The path as the system shows it to its user, as UTF-8 text; a byte or unit
// that is no character there shows as U+FFFD. Never throws.
std::string systemPathText(const std::filesystem::path& file);

// Leaves exactly `bytes` in the page's file, creating it when missing; fails
// through the two functions below, naming it by its absolute path.
void replaceFile(const PageAddress& page, std::string_view bytes);

// "Cannot create file "<file>". <reason>", `reason` being UTF-8 text.
[[noreturn]] void throwCannotCreate(const std::filesystem::path& file, const std::string& reason);
// "Stream write error".
[[noreturn]] void throwStreamWriteError();

// The reasons of a refusal, after the name they refuse: a file or link of
// another user, and a file with a second name in a folder where others may
// make names, which could be theirs.
inline constexpr const char kAnotherUsersRefusal[] = " belongs to another user";
inline constexpr const char kSecondNameRefusal[] =
    " has a second name, in a folder where other users may make names";

} // namespace pagefile
