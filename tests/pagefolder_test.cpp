// SPDX-License-Identifier: MIT
// The page's folder: the current directory, unless it cannot take the page;
// then the user's own folder, from the system's answers.
#include "system/pagefile/pagefolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The cases show the order of the decision: another user's page moves the page whatever the other
// two flags say; otherwise an unwritable folder moves it only when `givesWay` is true; in every
// other case the page stays.
TEST(PageFolderTest, ThePageMovesOnlyFromAFolderThatCannotTakeIt) {
    using pagefolder::Move;
    struct Case {
        const char* what;
        // Whether an unwritable folder makes the page move at all; when it is false, the folder's
        // write error is left for the user to see.
        bool givesWay;
        bool isWritable;
        bool holdsAnotherUsersPage;
        Move why;
    };
    const Case cases[] = {
        {"the installed copy started in its folder; on POSIX any folder the user may not write",
         true, false, false, Move::FolderNotWritable},
        {"the zip's copy, unpacked where the user may write", true, true, false, Move::Stay},
        {"on Windows another folder the user may not write: its error is the user's to see", false,
         false, false, Move::Stay},
        {"the Start-menu entry's folder", false, true, false, Move::Stay},
        {"another user's tester.html in a folder others may write, such as /tmp", true, true, true,
         Move::AnotherUsersPage},
        {"the same in any folder on Windows", false, true, true, Move::AnotherUsersPage},
        {"the same where the user may not write either", true, false, true, Move::AnotherUsersPage},
    };
    // `what` is printed with a failure, so a failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(pagefolder::whyMove(c.givesWay, c.isWritable, c.holdsAnotherUsersPage), c.why)
            << c.what;
}

// The XDG base directory rules: the runtime folder when it is sound, the
// cache folder after it, and no relative path at all.
TEST(PageFolderTest, ThePosixUsersFolderIsTheRuntimeFolderOrElseTheCacheFolder) {
    // UserFolders holds the runtime, cache and home folders in that order, then whether the
    // runtime folder is private and the user's.
    struct Case {
        const char* what;
        pagefolder::UserFolders folders;
        fs::path chosen;
    };
    // The cases show that the runtime folder counts only when absolute and flagged private, the
    // cache folder only when absolute, and then the home folder's `.cache`. For example {"",
    // ".cache", "/home/ivan", false} gives "/home/ivan/.cache/kervistest". A relative or missing
    // home gives the empty path, unless a private runtime folder was taken first.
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

// movedPageLine takes the reason, the folder left and the folder taken, and ends in a newline.
// movedPageNote takes the whole new file path and ends in a full stop without a newline; the
// wording of each depends on the reason.
TEST(PageFolderTest, TheLinesNameBothFoldersAndWhy) {
    using pagefolder::Move;
    EXPECT_EQ(pagefolder::movedPageLine(Move::FolderNotWritable, "/", "/run/user/1000/kervistest"),
              "kervistest: /: папка недоступна для записи; tester.html будет в "
              "/run/user/1000/kervistest\n");
    EXPECT_EQ(
        pagefolder::movedPageLine(Move::AnotherUsersPage, "/tmp", "/run/user/1000/kervistest"),
        "kervistest: /tmp: tester.html в этой папке принадлежит другому пользователю; "
        "tester.html будет в /run/user/1000/kervistest\n");
    EXPECT_EQ(pagefolder::movedPageNote(Move::FolderNotWritable, "/",
                                        "/run/user/1000/kervistest/tester.html"),
              "Страница теста сохраняется в /run/user/1000/kervistest/tester.html, потому что в "
              "папку / нельзя записывать.");
    EXPECT_EQ(pagefolder::movedPageNote(Move::AnotherUsersPage, "/tmp",
                                        "/run/user/1000/kervistest/tester.html"),
              "Страница теста сохраняется в /run/user/1000/kervistest/tester.html, потому что в "
              "папке /tmp уже есть tester.html другого пользователя.");
}
