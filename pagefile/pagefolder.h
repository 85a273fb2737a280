// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

// The folder the page file goes into. The program writes tester.html into its
// current directory, as the Start-menu entry and the desktop menu start it in
// the user's own folder. A testee who double-clicks the installed
// kervistest.exe on Windows starts it in its installation folder instead,
// which users cannot write; there the page goes into the folder that the
// Start-menu entry starts in, the user's profile folder, without a word.
namespace pagefolder {

// `current` unless it is the program's own folder and not writable, and then
// `profile`; `current` too when there is no profile folder to go to.
std::filesystem::path choose(const std::filesystem::path& current, bool currentIsProgramFolder,
                             bool currentIsWritable, const std::filesystem::path& profile);

// The page's folder as start-up finds it, decided once with the system's
// answers (pagefile/pagefolder_system.h): nothing for the current directory,
// or the folder chosen in its place.
std::optional<std::filesystem::path> startUpFolder();

} // namespace pagefolder
