// SPDX-License-Identifier: MIT
// The settings command's write where only a POSIX system can show the fault:
// devices, FIFOs and sockets under the name, links of another user, file
// modes whatever the umask, and the file-size limit.
#include "filebytes.h"
#include "otheruser_posix.h"
#include "rules/common/kervistesterror.h"
#include "system/pagefile/filesizesignal.h"
#include "system/settingsfile/settingswrite_system.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using settingswrite::Found;
using settingswrite::Place;
using settingswrite::Readers;

namespace {

unsigned modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The umask of the process while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

class SettingsWritePosix : public ::testing::Test {
protected:
    TempFolder temp_;
    fs::path folder_ = temp_.path();
};

// Only looked at: nothing is staged beside any of them.
TEST_F(SettingsWritePosix, ADeviceAFifoOrASocketIsFoundForWhatItIs) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder_ / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/null", folder_ / "null");
    const struct {
        fs::path path;
        Found::Kind kind;
    } cases[] = {
        {"/dev/null", Found::Kind::Device},
        {folder_ / "null", Found::Kind::Device},
        {folder_ / "fifo", Found::Kind::Fifo},
        {folder_ / "socket", Found::Kind::Socket},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Place(c.path).found().kind, c.kind) << c.path;
    ::close(listening);
    EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
    EXPECT_TRUE(fs::is_socket(folder_ / "socket"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A folder where others may make names, without the sticky bit that would
// keep them from replacing the user's names: another user's link there is
// never followed, neither as the file's name nor as a folder on the way. The
// user's own link is, and the file it leads to is the one replaced, the link
// left as it was.
TEST_F(SettingsWritePosix, OnlyTheUsersOwnLinksAreFollowed) {
    SKIP_UNLESS_ROOT("a link of another user");
    const fs::path shared = folder_ / "shared";
    const fs::path own = folder_ / "own";
    fs::create_directory(shared);
    fs::create_directory(own);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const fs::path victim = own / "kervistest.ini";
    std::ofstream(victim) << "[General]\nMine=1\n";
    ASSERT_TRUE(asOtherUser([&] {
        return ::symlink(victim.c_str(), (shared / "k.ini").c_str()) == 0 &&
               ::symlink(own.c_str(), (shared / "folder").c_str()) == 0;
    }));
    for (const auto& [path, link] : {std::pair<fs::path, std::string>{shared / "k.ini", "k.ini"},
                                     {shared / "folder" / "kervistest.ini", "folder"}}) {
        SCOPED_TRACE(path.string());
        const Place place(path);
        EXPECT_EQ(place.found().kind, Found::Kind::OthersLink);
        EXPECT_EQ(place.found().name, link);
    }
    EXPECT_EQ(bytesOf(victim), "[General]\nMine=1\n");

    fs::create_symlink(victim, folder_ / "mine.ini");
    {
        Place place(folder_ / "mine.ini");
        ASSERT_EQ(place.found().kind, Found::Kind::File);
        EXPECT_EQ(place.found().bytes, "[General]\nMine=1\n");
        place.commit(place.stage("[General]\nMine=2\n", Readers::OwnerOnly));
    }
    EXPECT_EQ(bytesOf(victim), "[General]\nMine=2\n");
    EXPECT_TRUE(fs::is_symlink(folder_ / "mine.ini"));
}

TEST_F(SettingsWritePosix, TheFileAndItsFoldersAreAsTheirReadersWantWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        for (const Readers readers : {Readers::Everyone, Readers::OwnerOnly}) {
            const bool everyone = readers == Readers::Everyone;
            SCOPED_TRACE("umask " + std::to_string(mask) + (everyone ? ", everyone" : ", owner"));
            const Umask umask(mask);
            const fs::path top = folder_ / "Kervistest";
            fs::remove_all(top);
            Place place(top / "inner" / "kervistest.ini");
            const fs::path staged = place.stage("[General]\n", readers);
            EXPECT_EQ(modeOf(top), everyone ? 0755u : 0700u);
            EXPECT_EQ(modeOf(top / "inner"), everyone ? 0755u : 0700u);
            EXPECT_EQ(modeOf(staged), everyone ? 0644u : 0600u) << "before it takes the name";
            place.commit(staged);
            EXPECT_EQ(modeOf(top / "inner" / "kervistest.ini"), everyone ? 0644u : 0600u);
        }
    }
}

// A file-size limit (ulimit -f) below the new file's size: the write fails
// with its reason, the signal of the limit ignored as the command ignores it,
// and the old file stays whole with nothing beside it. The child process alone
// is bound by the limit.
TEST_F(SettingsWritePosix, AFileSizeLimitIsNamedAndTheOldFileStaysWhole) {
    const fs::path file = folder_ / "kervistest.ini";
    std::ofstream(file) << "[General]\nOld=1\n";
    EXPECT_EXIT(
        {
            filesizesignal::ignore();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::string said = "no error";
            try {
                Place place(file);
                place.commit(place.stage(std::string(1000, 'x'), Readers::OwnerOnly));
            } catch (const KervisError& error) {
                said = error.message();
            }
            std::fprintf(stderr, "[said] %s\n", said.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[said\\] файл больше, чем позволяет ограничение");
    EXPECT_EQ(bytesOf(file), "[General]\nOld=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

} // namespace
