// SPDX-License-Identifier: MIT
// The page file where only a POSIX system can show the fault: folder names in
// the system's own bytes, file-size limits, FIFOs, devices and files of
// another user.
#include "deepfolder_posix.h"
#include "otheruser_posix.h"
#include "pagefixture.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/reportpage.h"
#include "system/pagefile/filesizesignal.h"
#include "system/pagefile/pagefile.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "Тест" in Windows-1251: a folder unpacked from another system, whose name is
// no UTF-8 text.
const std::string kForeignFolderName = "\xD2\xE5\xF1\xF2";

// The message of the error `write` throws.
std::string errorOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const KervisError& error) {
        return error.message();
    }
    return "no error";
}

// Runs `write` in a child process, whose standard error gets the message of
// the error it throws; an alarm ends a write that blocks.
#define EXPECT_WRITE_FAILS(write, message)                                                         \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::alarm(10);                                                                           \
            std::fputs(errorOf([&] { write; }).c_str(), stderr);                                   \
            std::exit(0);                                                                          \
        },                                                                                         \
        ::testing::ExitedWithCode(0), message)

// A file-size limit for this process while it lives. A write past it fails
// instead of ending the process only through the program's own answer to
// SIGXFSZ: the signal starts at its default, whatever the suite inherited.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        filesizesignal::ignore();
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};

// Stands in `folder` while it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentDirectory() { fs::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path saved_;
};

} // namespace

TEST_F(PageFileTest, AFolderNameThatIsNoUtf8KeepsItsBytes) {
    const fs::path folder = directory / kForeignFolderName;
    fs::create_directory(folder);
    RecordingDisplay display;
    PageFile file(folder);
    file.setDisplay(&display);
    ReportPage report(file);
    report.addPageLine("line");
    report.writePage();
    report.showPage("Страница");
    EXPECT_EQ(bytesOf(folder / "tester.html"), "line\r\n");
    ASSERT_EQ(display.requests.size(), 1u);
    EXPECT_EQ(display.requests[0].native(),
              directory.native() + "/" + kForeignFolderName + "/tester.html");

    // The message shows the path as text: a byte that is no character of the
    // system's encoding shows as U+FFFD.
    fs::remove(folder / "tester.html");
    fs::create_directory(folder / "tester.html");
    try {
        report.writePage();
        FAIL() << "no error";
    } catch (const KervisError& error) {
        EXPECT_EQ(error.message(), "Cannot create file \"" + directory.string() +
                                       "/\uFFFD\uFFFD\uFFFD\uFFFD/tester.html\". Is a directory");
    }
}

// The file-size limit stops the write part-way; the child process alone is
// bound by it.
TEST_F(PageFileTest, AShortWriteLeavesExactlyTheBytesWritten) {
    struct Case {
        std::size_t oldSize;
        std::size_t newSize;
        rlim_t limit;
    };
    const Case cases[] = {{1002, 802, 500}, {1002, 802, 0}, {300, 802, 500}};
    const fs::path file = directory / "tester.html";
    for (const Case& c : cases) {
        SCOPED_TRACE("old " + std::to_string(c.oldSize) + ", new " + std::to_string(c.newSize) +
                     ", limit " + std::to_string(c.limit));
        putBytes(file, std::string(c.oldSize, 'o'));
        const std::string line(c.newSize - 2, 'n');
        EXPECT_WRITE_FAILS(
            {
                const FileSizeLimit limit(c.limit);
                writePageFile(file, {line});
            },
            "^Stream write error$");
        EXPECT_EQ(fileBytes(), (line + "\r\n").substr(0, c.limit));
    }
}

TEST_F(PageFileTest, AFifoNeverBlocksTheWrite) {
    const fs::path file = directory / "tester.html";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Nobody reads: the creation fails at once with the system's reason.
    EXPECT_WRITE_FAILS(writePageFile(file, {"line"}),
                       "^Cannot create file \".*/tester\\.html\"\\. No such device or address$");

    // A reader that takes the page gets it.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writePageFile(file, {"line"});
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "line\r\n");
    // A reader that takes nothing: a page larger than the pipe holds stops
    // where the pipe is full instead of waiting.
    EXPECT_WRITE_FAILS(writePageFile(file, {std::string(1 << 20, 'x')}), "^Stream write error$");
    ::close(reader);
}

TEST_F(PageFileTest, DevicesAreWrittenAsBefore) {
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        if (!fs::exists(device))
            continue;
        SCOPED_TRACE(device);
        fs::remove(directory / "tester.html");
        fs::create_symlink(device, directory / "tester.html");
        auto report = page();
        report.addPageLine("line");
        EXPECT_NO_THROW(report.writePage());
    }
}

TEST_F(PageFileTest, ALinkOfAnotherUserIsNotFollowed) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path notes = directory / "notes.txt";
    putBytes(notes, "my notes");
    fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path file = directory / "tester.html";
    fs::create_symlink(notes, file);
    ASSERT_EQ(::lchown(file.c_str(), kOtherUser, kOtherUser), 0);
    auto report = page();
    report.addPageLine("page");
    try {
        report.writePage();
        FAIL() << "the link was followed";
    } catch (const KervisError& error) {
        EXPECT_EQ(error.message(), "Cannot create file \"" + file.string() +
                                       "\". tester.html belongs to another user");
    }
    EXPECT_EQ(bytesOf(notes), "my notes");

    // A link of the user's own is followed, as the user meant it.
    fs::remove(file);
    fs::create_symlink(notes, file);
    report.writePage();
    EXPECT_EQ(bytesOf(notes), "page\r\n");
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(PageFileTest, AFileOfAnotherUserIsNotWritten) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path planted = directory / "planted.html";
    putBytes(planted, "planted");
    fs::permissions(planted, fs::perms::all);
    ASSERT_EQ(::chown(planted.c_str(), kOtherUser, kOtherUser), 0);
    const fs::path file = directory / "tester.html";
    // The file itself, and through a link of the user's own.
    for (const bool throughOwnLink : {false, true}) {
        SCOPED_TRACE(throughOwnLink ? "through the user's link" : "the file itself");
        fs::remove(file);
        if (throughOwnLink) {
            fs::create_symlink(planted, file);
        } else {
            fs::copy_file(planted, file);
            ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
        }
        auto report = page();
        report.addPageLine("page");
        try {
            report.writePage();
            FAIL() << "the file was written";
        } catch (const KervisError& error) {
            EXPECT_EQ(error.message(), "Cannot create file \"" + file.string() +
                                           "\". tester.html belongs to another user");
        }
        EXPECT_EQ(fileBytes(), "planted");
    }
}

// A second name of a file, as another user can make one where
// fs.protected_hardlinks is 0, in a folder where others may make names: the
// file is neither written through nor read, directly or through the user's own
// link. In a folder of the user's alone it is the user's own, a backup made
// with ln, say, and the page is written as to any file.
TEST_F(PageFileTest, ASecondNameIsRefusedOnlyWhereOthersMayMakeNames) {
    struct Case {
        const char* what;
        mode_t folderMode;
        bool refused;
    };
    const Case cases[] = {
        {"a folder of the user's alone", 0755, false},
        {"a private folder", 0700, false},
        {"a folder its group may write", 0775, true},
        {"a folder everyone may write", 0777, true},
        {"a sticky folder everyone may write, as /tmp", 01777, true},
    };
    for (const Case& c : cases) {
        for (const bool throughOwnLink : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (throughOwnLink ? ", through the user's link" : ""));
            const fs::path folder = directory / "folder";
            fs::remove_all(folder);
            fs::create_directory(folder);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
            const fs::path notes = folder / "notes.txt";
            putBytes(notes, "my notes");
            // The page's name in the folder, or the user's link from the
            // fixture's own folder to a second name there.
            fs::path file = folder / "tester.html";
            fs::create_hard_link(notes, folder / (throughOwnLink ? "second.html" : "tester.html"));
            PageFile inFolder(folder);
            PageFile inFixture(directory);
            if (throughOwnLink) {
                file = directory / "tester.html";
                fs::remove(file);
                fs::create_symlink(folder / "second.html", file);
            }
            ReportPage report(throughOwnLink ? inFixture : inFolder);
            report.addPageLine("page");
            const PageAddress address = throughOwnLink ? inFixture.address() : inFolder.address();
            if (c.refused) {
                EXPECT_EQ(errorOf([&] { report.writePage(); }),
                          "Cannot create file \"" + file.string() +
                              "\". tester.html has a second name, in a folder where other users "
                              "may make names");
                EXPECT_EQ(bytesOf(notes), "my notes");
                EXPECT_EQ(readPageFile(address), std::nullopt);
            } else {
                EXPECT_EQ(errorOf([&] { report.writePage(); }), "no error");
                EXPECT_EQ(bytesOf(notes), "page\r\n") << "one file under both names";
                EXPECT_EQ(readPageFile(address), "page\r\n");
            }
        }
    }
}

// A folder that another user owns is theirs to make names in, whatever its
// mode: a second name of a file there may be theirs.
TEST_F(PageFileTest, ASecondNameInAnotherUsersFolderIsRefused) {
    SKIP_UNLESS_ROOT("a folder of another user");
    const fs::path shared = directory / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path folder = shared / "theirs";
    ASSERT_TRUE(asOtherUser([&] { return ::mkdir(folder.c_str(), 0755) == 0; }));
    const fs::path notes = folder / "notes.txt";
    putBytes(notes, "my notes");
    fs::create_hard_link(notes, folder / "tester.html");
    PageFile file(directory);
    fs::create_symlink(folder / "tester.html", directory / "tester.html");
    ReportPage report(file);
    report.addPageLine("page");
    EXPECT_EQ(
        errorOf([&] { report.writePage(); }),
        "Cannot create file \"" + (directory / "tester.html").string() +
            "\". tester.html has a second name, in a folder where other users may make names");
    EXPECT_EQ(bytesOf(notes), "my notes");
}

// The page view's read: only a regular file of the user's own, opened first
// and checked afterwards.
TEST_F(PageFileTest, OnlyARegularFileOfTheUsersOwnIsRead) {
    const fs::path file = directory / "tester.html";
    EXPECT_EQ(readPageFile(file), std::nullopt) << "no file";
    putBytes(file, "page");
    EXPECT_EQ(readPageFile(file), "page");
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(readPageFile(file), std::nullopt) << "a directory";
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(readPageFile(file), std::nullopt) << "a FIFO, which would wait for a writer";
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    EXPECT_EQ(readPageFile(file), std::nullopt) << "a device, read without end";
    fs::remove(file);
    putBytes(directory / "own.html", "own page");
    fs::create_symlink(directory / "own.html", file);
    EXPECT_EQ(readPageFile(file), "own page") << "through the user's own link";
}

TEST_F(PageFileTest, NothingOfAnotherUserIsRead) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path file = directory / "tester.html";
    putBytes(file, "planted");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(readPageFile(file), std::nullopt) << "another user's file";

    // Another user's link to a file of the user's own.
    fs::remove(file);
    putBytes(directory / "own.html", "own page");
    fs::create_symlink(directory / "own.html", file);
    ASSERT_EQ(::lchown(file.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(readPageFile(file), std::nullopt) << "another user's link";
}

// In a folder others may write, another user swaps the page's name between
// the user's own link and a link of theirs to another file of the user's, as
// fast as they can, while the page is written again and again. A write goes
// through the user's link or fails; it never reaches the other file, and
// neither does a read.
TEST_F(PageFileTest, ALinkSwappedDuringTheWriteNeverSendsThePageElsewhere) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path file = directory / "tester.html";
    const fs::path own = directory / "own.html";
    const fs::path victim = directory / "diary.txt";
    putBytes(own, "");
    putBytes(victim, "my diary");
    std::atomic<bool> stop{false};
    int swapFailures = 0;
    std::thread swapper([&] {
        const fs::path planted = directory / "planted.lnk";
        const fs::path mine = directory / "mine.lnk";
        while (!stop) {
            swapFailures += ::symlink(victim.c_str(), planted.c_str()) != 0;
            swapFailures += ::lchown(planted.c_str(), kOtherUser, kOtherUser) != 0;
            ::rename(planted.c_str(), file.c_str());
            swapFailures += ::symlink(own.c_str(), mine.c_str()) != 0;
            ::rename(mine.c_str(), file.c_str());
        }
    });
    auto report = page();
    report.addPageLine("page");
    int written = 0;
    int refused = 0;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        try {
            report.writePage();
            ++written;
        } catch (const KervisError&) {
            ++refused;
        }
        const auto read = readPageFile(file);
        EXPECT_TRUE(!read || *read != "my diary") << "a read reached the other file";
        if (bytesOf(victim) != "my diary")
            break;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(swapFailures, 0) << "the other user's links were not all made";
    EXPECT_EQ(bytesOf(victim), "my diary") << "after " << written << " writes";
    EXPECT_GT(written, 0) << "the user's own link is followed";
    EXPECT_GT(refused, 0) << "the other user's link is refused";
}

// Every link on the way is checked, not only the first: the user's own link
// may lead through more links of the user's, but not through another user's.
TEST_F(PageFileTest, ALinkBehindTheUsersLinkIsCheckedToo) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path file = directory / "tester.html";
    const fs::path victim = directory / "diary.txt";
    putBytes(victim, "my diary");
    fs::create_directory(directory / "pages");
    fs::create_symlink(victim, directory / "pages" / "planted.lnk");
    ASSERT_EQ(::lchown((directory / "pages" / "planted.lnk").c_str(), kOtherUser, kOtherUser), 0);
    // The user's link names the folder through a relative path.
    fs::create_symlink("pages/planted.lnk", file);
    auto report = page();
    report.addPageLine("page");
    EXPECT_EQ(errorOf([&] { report.writePage(); }),
              "Cannot create file \"" + file.string() + "\". planted.lnk belongs to another user");
    EXPECT_EQ(bytesOf(victim), "my diary");
    EXPECT_EQ(readPageFile(file), std::nullopt);

    // A chain of the user's own links, through a linked folder, is followed.
    fs::remove(directory / "pages" / "planted.lnk");
    fs::create_directory_symlink("pages", directory / "linked");
    fs::create_symlink("../own.html", directory / "pages" / "own.lnk");
    fs::remove(file);
    fs::create_symlink("linked/own.lnk", file);
    report.writePage();
    EXPECT_EQ(bytesOf(directory / "own.html"), "page\r\n") << "created through the chain";
    EXPECT_EQ(readPageFile(file), "page\r\n");

    // A loop of links ends with the system's error.
    fs::remove(file);
    fs::create_symlink("tester.html", file);
    EXPECT_EQ(errorOf([&] { report.writePage(); }),
              "Cannot create file \"" + file.string() + "\". " + std::strerror(ELOOP));
}

// The page in the current directory is created and opened through the
// directory itself: a folder whose path is longer than PATH_MAX, which no
// call can open by that path, takes the page, and the display reads it there.
TEST_F(PageFileTest, ACurrentDirectoryDeeperThanPathMaxTakesThePage) {
    const CurrentDirectory standing(directory);
    const DeepFolder deep(directory);
    deep.enter();
    RecordingDisplay display;
    PageFile file;
    file.setDisplay(&display);
    ReportPage report(file);
    report.addPageLine("deep");
    EXPECT_NO_THROW(report.writePage());
    report.showPage("Страница");
    ASSERT_EQ(display.requests.size(), 1u);
    EXPECT_EQ(display.requests[0], deep.path() / "tester.html");
    EXPECT_GT(display.requests[0].native().size(), std::size_t{PATH_MAX});
    EXPECT_EQ(readPageFile(display.files[0]), "deep\r\n");

    // An error names the file by its whole path.
    ASSERT_EQ(::unlink("tester.html"), 0);
    ASSERT_EQ(::mkdir("tester.html", 0700), 0);
    EXPECT_EQ(errorOf([&] { report.writePage(); }), "Cannot create file \"" +
                                                        (deep.path() / "tester.html").string() +
                                                        "\". Is a directory");
}

// The owner of a folder above the current directory swaps it for a link to a
// folder of theirs, with a folder of the same name inside, before every
// write; the next round puts the folder back. The page reaches the current
// directory every time, and nothing reaches the link's target.
TEST_F(PageFileTest, AFolderAboveSwappedForALinkNeverSendsThePageElsewhere) {
    const fs::path parent = directory / "parent";
    const fs::path moved = directory / "parent.moved";
    const fs::path target = directory / "target";
    fs::create_directories(parent / "current");
    fs::create_directories(target / "current");
    const CurrentDirectory standing(parent / "current");
    PageFile file;
    ReportPage report(file);
    bool swapped = false;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (swapped) {
            fs::remove(parent);
            fs::rename(moved, parent);
        } else {
            fs::rename(parent, moved);
            fs::create_directory_symlink(target, parent);
        }
        swapped = !swapped;
        const std::string line = "page " + std::to_string(round);
        report.clearPage();
        report.addPageLine(line);
        EXPECT_EQ(errorOf([&] { report.writePage(); }), "no error");
        EXPECT_EQ(bytesOf((swapped ? moved : parent) / "current" / "tester.html"), line + "\r\n");
        EXPECT_EQ(readPageFile(file.address()), line + "\r\n") << "as the display reads it";
        EXPECT_FALSE(fs::exists(target / "current" / "tester.html"));
    }
}

// The folder chosen in place of the current directory is held from the
// start: renamed away during the test and a link to another folder put in its
// place, it still takes the page, and the display reads it there. Removed, it
// takes nothing, and nothing goes elsewhere.
TEST_F(PageFileTest, AHeldFolderKeepsThePageWhenItsNameLeadsElsewhere) {
    const fs::path own = directory / "own";
    const fs::path moved = directory / "moved";
    const fs::path elsewhere = directory / "elsewhere";
    fs::create_directory(own);
    fs::create_directory(elsewhere);
    RecordingDisplay display;
    PageFile file(own);
    file.setDisplay(&display);
    ReportPage report(file);
    report.addPageLine("first");
    report.writePage();

    fs::rename(own, moved);
    fs::create_directory_symlink(elsewhere, own);
    report.clearPage();
    report.addPageLine("second");
    EXPECT_EQ(errorOf([&] { report.writePage(); }), "no error");
    report.showPage("Страница");
    EXPECT_EQ(bytesOf(moved / "tester.html"), "second\r\n");
    EXPECT_FALSE(fs::exists(elsewhere / "tester.html"));
    ASSERT_EQ(display.requests.size(), 1u);
    EXPECT_EQ(display.requests[0], own / "tester.html") << "named as it was when it was taken";
    EXPECT_EQ(readPageFile(file.address()), "second\r\n");

    fs::remove_all(moved);
    EXPECT_EQ(errorOf([&] { report.writePage(); }), "Cannot create file \"" +
                                                        (own / "tester.html").string() + "\". " +
                                                        std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(elsewhere / "tester.html"));
}

// A current directory deeper than PATH_MAX below a folder the user may enter
// but not list has no name the system can find. The page is written and
// shown all the same, named by the shell's $PWD when that names the folder,
// else by its name alone. Root may list any folder, so as root the child that
// runs the case takes the rights of another user.
TEST_F(PageFileTest, AFolderThatCannotBeNamedTakesAndShowsThePage) {
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 &&
                (::chown(directory.c_str(), kOtherUser, kOtherUser) != 0 || !becomeOtherUser()))
                std::abort();
            const fs::path locked = directory / "locked";
            fs::create_directory(locked);
            std::string seen;
            {
                const DeepFolder deep(locked);
                ::chmod(locked.c_str(), 0311);
                deep.enter();
                for (const bool shellNamesIt : {true, false}) {
                    if (shellNamesIt)
                        ::setenv("PWD", deep.path().c_str(), 1);
                    else
                        ::unsetenv("PWD");
                    RecordingDisplay display;
                    PageFile file;
                    file.setDisplay(&display);
                    ReportPage report(file);
                    report.addPageLine("deep");
                    seen += errorOf([&] { report.writePage(); }) + ", ";
                    seen += errorOf([&] { report.showPage("Страница"); }) + ", ";
                    seen +=
                        display.requests.size() == 1 &&
                                display.requests[0] == (shellNamesIt ? deep.path() / "tester.html"
                                                                     : fs::path("tester.html"))
                            ? "named as expected, "
                            : "named otherwise, ";
                    seen += readPageFile(file.address()) == "deep\r\n" ? "read; " : "not read; ";
                }
                ::chmod(locked.c_str(), 0755);
            }
            std::fprintf(stderr, "[seen] %s\n", seen.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[seen\\] no error, no error, named as expected, read; no error, no error, named as "
        "expected, read; \n");
}
