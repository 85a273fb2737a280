// SPDX-License-Identifier: MIT
// The page's folder: the current directory, unless it cannot take the page;
// then the user's own folder, from the system's answers.
#include "system/pagefile/pagefolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(PageFolderTest, OnlyAFolderThatGivesWayAndCannotBeWrittenGivesWayToTheUsersOwn) {
    const fs::path current = fs::path("C:") / "Program Files" / "Kervistest";
    const fs::path profile = fs::path("C:") / "Users" / "ivan";
    struct Case {
        const char* what;
        bool givesWay;
        bool isWritable;
        fs::path usersOwn;
        fs::path chosen;
    };
    const Case cases[] = {
        {"the installed copy started in its folder; on POSIX any folder the user may not write",
         true, false, profile, profile},
        {"the zip's copy, unpacked where the user may write", true, true, profile, current},
        {"on Windows another folder the user may not write: its error is the user's to see", false,
         false, profile, current},
        {"the Start-menu entry's folder", false, true, profile, current},
        {"no folder of the user's to go to", true, false, fs::path(), current},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagefolder::choose(current, c.givesWay, c.isWritable, c.usersOwn), c.chosen)
            << c.what;
    }
}

// The XDG base directory rules: the runtime folder when it is sound, the
// cache folder after it, and no relative path at all.
TEST(PageFolderTest, ThePosixUsersFolderIsTheRuntimeFolderOrElseTheCacheFolder) {
    struct Case {
        const char* what;
        pagefolder::UserFolders folders;
        fs::path chosen;
    };
    const Case cases[] = {
        {"a private runtime folder",
         {"/run/user/1000", "/home/ivan/.cache-x", "/home/ivan", true},
         "/run/user/1000/kervistest"},
        {"a runtime folder that others may enter, or not the user's",
         {"/run/user/1000", "/home/ivan/.cache-x", "/home/ivan", false},
         "/home/ivan/.cache-x/kervistest"},
        {"a relative runtime folder",
         {"run/user/1000", "", "/home/ivan", true},
         "/home/ivan/.cache/kervistest"},
        {"no runtime folder",
         {"", "/var/cache/ivan", "/home/ivan", false},
         "/var/cache/ivan/kervistest"},
        {"a relative cache folder",
         {"", ".cache", "/home/ivan", false},
         "/home/ivan/.cache/kervistest"},
        {"neither: the home folder's cache",
         {"", "", "/home/ivan", false},
         "/home/ivan/.cache/kervistest"},
        {"no home folder either", {"", "", "", false}, fs::path()},
        {"a relative home folder", {"", "", "ivan", false}, fs::path()},
        {"a private runtime folder without a home",
         {"/run/user/1000", "", "", true},
         "/run/user/1000/kervistest"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagefolder::usersOwnFolderOf(c.folders), c.chosen) << c.what;
}

TEST(PageFolderTest, TheLineOnStandardErrorNamesBothFolders) {
    EXPECT_EQ(pagefolder::movedPageLine("/", "/run/user/1000/kervistest"),
              "kervistest: /: папка недоступна для записи; tester.html будет в "
              "/run/user/1000/kervistest\n");
}
