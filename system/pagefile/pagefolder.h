// SPDX-License-Identifier: MIT
#pragma once

#include "system/pagefile/pagefile.h"

#include <filesystem>
#include <optional>
#include <string>

// The folder the page file goes into. The program writes tester.html into its
// current directory, as the Start-menu entry and the desktop menu start it in
// the user's own folder. Started in a folder that cannot take the page, it
// writes the page into a folder of the user's own instead, says so in one
// line on standard error, and the test window says where the page is:
// - On Windows, a testee who double-clicks the installed kervistest.exe starts
//   it in its installation folder, which users cannot write; there the page
//   goes into the folder that the Start-menu entry starts in, the user's
//   profile folder. Any other folder the user may not write is the user's to
//   see fail.
// - On Linux and the other POSIX systems the program lives in /usr/bin, and a
//   start in any folder the user may not write, such as "/", writes the page
//   into "kervistest" in $XDG_RUNTIME_DIR, or in the user's cache folder.
// - On every system, a folder where other users may make names (such as /tmp)
//   and where tester.html is another user's file or link: the page file never
//   writes through it, so the page goes to the user's own folder too.
namespace pagefolder {

// Why the page does not go into the current directory.
enum class Move {
    // It does.
    Stay,
    // The folder gives way (on Windows the program's own, on POSIX any) and
    // the user may not write it.
    FolderNotWritable,
    // tester.html there is another user's, in a folder others may write.
    AnotherUsersPage,
};

// The decision from the system's answers about the current directory.
Move whyMove(bool givesWay, bool isWritable, bool holdsAnotherUsersPage);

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

// The line on standard error that names the folder the page goes into and
// why, and the test window's line that says where the page is; the folder and
// the file are UTF-8 text.
std::string movedPageLine(Move why, const std::string& current, const std::string& chosen);
std::string movedPageNote(Move why, const std::string& current, const std::string& chosenFile);

// The folder start-up chose in place of the current directory, held from now
// on, and the test window's line about it.
struct MovedPage {
    HeldFolder folder;
    std::string note;
};

// The page's folder as start-up finds it, decided once with the system's
// answers (system/pagefile/pagefolder_system.h): nothing for the current
// directory, or the folder chosen in its place, which is then named on
// standard error.
std::optional<MovedPage> startUpFolder();

} // namespace pagefolder
