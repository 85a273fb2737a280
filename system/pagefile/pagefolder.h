// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder the page file goes into. The program writes tester.html into its
// current directory, as the Start-menu entry and the desktop menu start it in
// the user's own folder. Started in a folder that cannot take the page, it
// writes the page into a folder of the user's own instead, and says so in one
// line on standard error:
// - On Windows, a testee who double-clicks the installed kervistest.exe starts
//   it in its installation folder, which users cannot write; there the page
//   goes into the folder that the Start-menu entry starts in, the user's
//   profile folder. Any other folder the user may not write is the user's to
//   see fail.
// - On Linux and the other POSIX systems the program lives in /usr/bin, and a
//   start in any folder the user may not write, such as "/", writes the page
//   into "kervistest" in $XDG_RUNTIME_DIR, or in the user's cache folder.
namespace pagefolder {

// `current` unless it is a folder that gives way (on Windows the program's
// own, on POSIX any) and is not writable, and then `usersOwn`; `current` too
// when there is no folder of the user's to go to.
std::filesystem::path choose(const std::filesystem::path& current, bool givesWay,
                             bool currentIsWritable, const std::filesystem::path& usersOwn);

// What a POSIX system says of the folders the page may go to.
struct UserFolders {
    // $XDG_RUNTIME_DIR, $XDG_CACHE_HOME and $HOME; empty when unset.
    std::string runtimeDirectory;
    std::string cacheHome;
    std::string home;
    // Whether $XDG_RUNTIME_DIR is a folder of the user's own that no one else
    // may enter (mode 0700), as the XDG base directory rules demand.
    bool runtimeDirectoryIsPrivate = false;
};

// The name of the program's folder inside the user's.
constexpr const char* kFolderName = "kervistest";

// The user's own folder for the page on a POSIX system: "kervistest" in
// $XDG_RUNTIME_DIR when that is an absolute path to a private folder of the
// user's, else in the cache folder ($XDG_CACHE_HOME when absolute, else
// $HOME/.cache when $HOME is absolute); empty when none is known. A relative
// path in these variables counts as none, as the XDG rules have it.
std::filesystem::path usersOwnFolderOf(const UserFolders& folders);

// The line on standard error that names the folder the page goes into;
// both folders are UTF-8 text.
std::string movedPageLine(const std::string& current, const std::string& chosen);

// The page's folder as start-up finds it, decided once with the system's
// answers (system/pagefile/pagefolder_system.h): nothing for the current directory,
// or the folder chosen in its place, which is then named on standard error.
std::optional<std::filesystem::path> startUpFolder();

} // namespace pagefolder
