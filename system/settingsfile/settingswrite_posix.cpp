// SPDX-License-Identifier: MIT
// The settings command's write on a POSIX system: the name looked up through
// the user's own links (system/posix/ownlinks.h), the new file made beside
// the old one through the held folder, renamed over it there.
#include "settingswrite_system.h"

#include "rules/common/kervistesterror.h"
#include "system/posix/descriptor.h"
#include "system/posix/ownlinks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingswrite {

namespace {

using posix::Descriptor;

Failure failureOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {Failure::Kind::NoSpace, {}};
    case EACCES:
    case EPERM:
        return {Failure::Kind::NoAccess, {}};
    case EROFS:
        return {Failure::Kind::ReadOnly, {}};
    case ENOENT:
    case ENOTDIR:
        return {Failure::Kind::NoFolder, {}};
    case EFBIG:
        return {Failure::Kind::TooLarge, {}};
    default:
        return {Failure::Kind::Other, std::strerror(error)};
    }
}

[[noreturn]] void fail(int error) {
    throw KervisError(reasonText(failureOf(error)));
}

mode_t folderMode(Readers readers) {
    return readers == Readers::Everyone ? 0755 : 0700;
}

mode_t fileMode(Readers readers) {
    return readers == Readers::Everyone ? 0644 : 0600;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name of its own beside `name`, hidden, which no one else would choose.
std::string stagedName(const std::string& name) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 10; ++i)
        suffix += kDigits[random() % (sizeof kDigits - 1)];
    return "." + name + ".new-" + suffix;
}

} // namespace

settingstext::Style iniStyle() {
    return {false, "\n"};
}

struct Place::State {
    std::filesystem::path file;
    Found found;
    // The deepest folder that was there, and the folders to make in it, one
    // inside the other, for the file.
    Descriptor folder;
    std::vector<std::string> missingFolders;
    std::string name;
    // The folders on the way, each with the folder it was made in (none for
    // one that someone else made meanwhile), and the files staged in the last.
    std::vector<std::pair<Descriptor, std::string>> madeFolders;
    std::vector<std::string> staged;
    bool committed = false;

    // The folder that holds the file: the one found, or the last one made.
    int fileFolder() const { return madeFolders.empty() ? folder.get() : lastMade.get(); }
    Descriptor lastMade;
};

Place::Place(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.file = file;
    Found& found = state.found;
    ownlinks::Found looked = ownlinks::find(AT_FDCWD, file);
    if (!looked.othersLink.empty()) {
        found.kind = Found::Kind::OthersLink;
        found.name = looked.othersLink;
        return;
    }
    if (looked.error != 0) {
        found.kind = Found::Kind::Failed;
        found.failure = failureOf(looked.error);
        return;
    }
    state.folder = std::move(looked.folder);
    state.name = looked.name;
    if (!looked.missing.empty()) {
        state.missingFolders.assign(looked.missing.begin(), looked.missing.end() - 1);
        for (const std::string& folder : state.missingFolders) {
            if (folder == "." || folder == "..") {
                found.kind = Found::Kind::Failed;
                found.failure = failureOf(ENOENT);
                return;
            }
        }
        found.kind = Found::Kind::Missing;
        return;
    }
    const mode_t type = looked.status.st_mode & S_IFMT;
    if (type == S_IFDIR) {
        found.kind = Found::Kind::Folder;
    } else if (type == S_IFCHR || type == S_IFBLK) {
        found.kind = Found::Kind::Device;
    } else if (type == S_IFIFO) {
        found.kind = Found::Kind::Fifo;
    } else if (type == S_IFSOCK) {
        found.kind = Found::Kind::Socket;
    } else {
        const Descriptor opened(ownlinks::reopen(looked, O_RDONLY));
        std::optional<std::string> bytes;
        if (opened.get() >= 0)
            bytes = posix::readAll(opened.get());
        if (!bytes) {
            found.kind = Found::Kind::Failed;
            found.failure = failureOf(errno);
            return;
        }
        found.kind = Found::Kind::File;
        found.bytes = std::move(*bytes);
    }
}

Place::~Place() {
    State& state = *state_;
    for (const std::string& staged : state.staged)
        ::unlinkat(state.fileFolder(), staged.c_str(), 0);
    if (state.committed)
        return;
    for (auto made = state.madeFolders.rbegin(); made != state.madeFolders.rend(); ++made) {
        if (made->first.get() >= 0)
            ::unlinkat(made->first.get(), made->second.c_str(), AT_REMOVEDIR);
    }
}

const Found& Place::found() const {
    return state_->found;
}

std::filesystem::path Place::stage(std::string_view bytes, Readers readers) {
    State& state = *state_;
    // The folders first, each exactly as `readers` says, whatever the umask.
    while (state.madeFolders.size() < state.missingFolders.size()) {
        const int in = state.fileFolder();
        const std::string& name = state.missingFolders[state.madeFolders.size()];
        // One that appeared meanwhile is taken as it is, when it is a folder
        // itself and no link.
        const bool making = ::mkdirat(in, name.c_str(), folderMode(readers)) == 0;
        if (!making && errno != EEXIST)
            fail(errno);
        Descriptor made(
            ::openat(in, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made.get() < 0 || (making && ::fchmod(made.get(), folderMode(readers)) != 0)) {
            const int error = errno;
            if (making)
                ::unlinkat(in, name.c_str(), AT_REMOVEDIR);
            fail(error);
        }
        state.madeFolders.emplace_back(Descriptor(making ? ::dup(in) : -1), name);
        state.lastMade = std::move(made);
    }
    const int folder = state.fileFolder();
    std::string name;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        name = stagedName(state.name);
        file = Descriptor(::openat(folder, name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   fileMode(readers)));
        if (file.get() < 0 && errno != EEXIST)
            fail(errno);
    }
    if (file.get() < 0)
        fail(EEXIST);
    state.staged.push_back(name);
    // Readable as `readers` says before the first byte, whatever the umask;
    // then whole on the disk before it can take the old file's place.
    if (::fchmod(file.get(), fileMode(readers)) != 0 || !writeAll(file.get(), bytes) ||
        ::fsync(file.get()) != 0)
        fail(errno);
    if (!file.close() && errno != EINTR)
        fail(errno);
    // Read back through the held folder itself.
    const std::filesystem::path self = "/proc/self/fd/" + std::to_string(folder);
    if (::access(self.c_str(), F_OK) == 0)
        return self / name;
    return state.file.parent_path() / name;
}

void Place::commit(const std::filesystem::path& staged) {
    State& state = *state_;
    const std::string name = staged.filename().native();
    const int folder = state.fileFolder();
    if (::renameat(folder, name.c_str(), folder, state.name.c_str()) != 0)
        fail(errno);
    state.staged.erase(std::remove(state.staged.begin(), state.staged.end(), name),
                       state.staged.end());
    state.committed = true;
    // The new name on the disk too; the file itself is there already.
    const Descriptor flushed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (flushed.get() >= 0)
        ::fsync(flushed.get());
}

} // namespace settingswrite
