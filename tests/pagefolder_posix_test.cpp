// SPDX-License-Identifier: MIT
// The user's own folder for the page on a POSIX system, from the real
// environment and folders: which one is taken, and that it is made private.
#include "environmentvalue_posix.h"
#include "otheruser_posix.h"
#include "pagefixture.h"
#include "system/pagefile/pagefolder.h"
#include "system/pagefile/pagefolder_system.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat is used so a link reports its own mode and not its target's. Masking with 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the file-type bits, so a private folder
// compares equal to 0700.
unsigned modeOf(const fs::path& folder) {
    struct stat status {};
    EXPECT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    return status.st_mode & 07777;
}

// Makes `folder`, private to the user.
void makePrivate(const fs::path& folder) {
    // create_directory leaves an existing folder alone; the chmod after it sets 0700 whatever the
    // umask would have given.
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
}

} // namespace

// Each case gets its own folder below `base`, points XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME into
// it, and asks usersOwnFolder for the page's folder. When a folder is expected, the test checks
// that it is a real directory, not a link, with mode 0700, and that its parent is 0700 too when
// `parentMade`.
TEST_F(PageFileTest, ThePosixUsersFolderIsMadePrivateWhereTheRulesPointToIt) {
    struct Case {
        const char* what;
        // Prepares the folders below `base`; the variables are relative to it.
        void (*prepare)(const fs::path& base);
        // A null variable passes std::nullopt to EnvironmentValue instead of a path below `base`.
        const char* runtime;
        const char* cache;
        const char* home;
        // The folder expected below `base`, empty for none, and whether the
        // folder that holds it is made too.
        const char* chosen;
        bool parentMade;
        // chown to another uid succeeds only with root's rights, so such a case is skipped for
        // other users.
        bool needsRoot;
    };
    const Case cases[] = {
        {"a private runtime folder", [](const fs::path& base) { makePrivate(base / "run"); }, "run",
         "cache", "home", "run/kervistest", false, false},
        {"a runtime folder others may enter: the cache folder, made when missing",
         [](const fs::path& base) {
             // The folder is made private first and then widened to 0755, so others may enter it;
             // the cache folder is expected instead.
             makePrivate(base / "run");
             ::chmod((base / "run").c_str(), 0755);
         },
         "run", "cache", "home", "cache/kervistest", true, false},
        {"a runtime folder that is a link to a private one",
         [](const fs::path& base) {
             makePrivate(base / "run");
             // The runtime variable names the link, and the cache folder is expected: a link to a
             // private folder is not taken as the runtime folder.
             fs::create_directory_symlink(base / "run", base / "run.lnk");
         },
         "run.lnk", "cache", "home", "cache/kervistest", true, false},
        {"a runtime folder of another user",
         [](const fs::path& base) {
             makePrivate(base / "run");
             // The folder keeps mode 0700 but belongs to uid and gid 65534, so it is private but
             // not the user's.
             EXPECT_EQ(::chown((base / "run").c_str(), 65534, 65534), 0);
         },
         "run", "cache", "home", "cache/kervistest", true, true},
        {"no runtime or cache folder: the home folder's cache",
         [](const fs::path& base) { fs::create_directory(base / "home"); }, nullptr, nullptr,
         "home", "home/.cache/kervistest", true, false},
        {"a link in the folder's place is not followed",
         [](const fs::path& base) {
             fs::create_directories(base / "cache");
             fs::create_directory(base / "elsewhere");
             // `cache/kervistest` is already a link to another folder. The expected empty path
             // means the link is neither followed nor replaced, and no other folder is tried.
             fs::create_directory_symlink(base / "elsewhere", base / "cache" / "kervistest");
         },
         nullptr, "cache", "home", "", false, false},
        {"no home folder", [](const fs::path&) {}, nullptr, nullptr, nullptr, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skipping by `continue` lets the other cases still run without root.
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped \"%s\": only root can make a folder of another user\n", c.what);
            continue;
        }
        // The case's index in `cases` names its folder, "0", "1" and so on, so no case sees
        // another's files.
        const fs::path base = directory / std::to_string(&c - cases);
        fs::create_directory(base);
        c.prepare(base);
        // Turns a case's relative path into an absolute one below `base`; null stays absent.
        const auto value = [&](const char* relative) -> std::optional<std::string> {
            if (relative == nullptr)
                return std::nullopt;
            return (base / relative).string();
        };
        // These are declared inside the loop body, so each lives for one case only and is
        // destroyed before the next case sets its own.
        const EnvironmentValue runtime("XDG_RUNTIME_DIR", value(c.runtime));
        const EnvironmentValue cache("XDG_CACHE_HOME", value(c.cache));
        const EnvironmentValue home("HOME", value(c.home));
        const fs::path chosen = pagefolder::usersOwnFolder();
        // An empty `chosen` means no folder is expected; `continue` skips the mode checks, which
        // need a folder.
        if (*c.chosen == '\0') {
            EXPECT_EQ(chosen, fs::path());
            continue;
        }
        EXPECT_EQ(chosen, base / c.chosen);
        // symlink_status does not follow links, so a link in the folder's place fails this check.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(chosen)));
        EXPECT_EQ(modeOf(chosen), 0700u);
        if (c.parentMade) {
            EXPECT_EQ(modeOf(chosen.parent_path()), 0700u);
        }
    }
}

// Another user's tester.html, a file or a link of theirs, counts only where
// others may make names.
TEST_F(PageFileTest, AnotherUsersPageCountsInAFolderOthersMayWrite) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    enum class Page { None, Own, OthersFile, OthersLink, OthersDeviceLink, GivenToOther };
    struct Case {
        const char* what;
        mode_t folderMode;
        Page page;
        bool counts;
    };
    const Case cases[] = {
        {"sticky, everyone may write, as /tmp: another user's file", 01777, Page::OthersFile, true},
        {"everyone may write: another user's link", 0777, Page::OthersLink, true},
        {"the same folder: the user's own file", 01777, Page::Own, false},
        {"the same folder: no page", 01777, Page::None, false},
        {"another user's link, to a device too", 01777, Page::OthersDeviceLink, true},
        {"a folder of the user's alone: a file given to another user", 0755, Page::GivenToOther,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = directory / std::to_string(&c - cases);
        fs::create_directory(folder);
        // The mode is set after creation so the umask cannot narrow it; 01777 adds the sticky bit,
        // as on /tmp.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const fs::path page = folder / "tester.html";
        switch (c.page) {
        case Page::None:
            break;
        case Page::Own:
            std::ofstream(page) << "own";
            break;
        case Page::OthersFile:
            ASSERT_TRUE(asOtherUser([&] { return bool(std::ofstream(page) << "planted"); }));
            break;
        case Page::OthersLink:
            // A link counts as a page whatever it points to; the device-link case below checks the
            // same with /dev/null.
            ASSERT_TRUE(asOtherUser([&] { return ::symlink("/etc/hostname", page.c_str()) == 0; }));
            break;
        case Page::OthersDeviceLink:
            ASSERT_TRUE(asOtherUser([&] { return ::symlink("/dev/null", page.c_str()) == 0; }));
            break;
        case Page::GivenToOther:
            std::ofstream(page) << "given";
            // In a 0755 folder only the user may make names, so a page the user made and then gave
            // away is not counted.
            ASSERT_EQ(::chown(page.c_str(), kOtherUser, kOtherUser), 0);
            break;
        }
        EXPECT_EQ(pagefolder::holdsAnotherUsersPage(folder), c.counts);
    }
}
