// SPDX-License-Identifier: MIT
// The page file on a POSIX system: paths are the system's own bytes, never
// converted on their way to the system calls.
#include "pagefile.h"
#include "pagefile_system.h"

#include "rules/common/utf8.h"
#include "system/pagefile/sharedfolder.h"
#include "system/posix/descriptor.h"
#include "system/posix/ownlinks.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct HeldFolder::Handle {
    posix::Descriptor fd;
};

namespace {

// Text from the system (a file name, an error text) in the encoding of the
// locale, as UTF-8. The plain C locale stands for no choice at all rather than
// for ASCII, so there the bytes are read as UTF-8, as the windows read them.
std::string systemText(std::string_view bytes) {
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
#ifdef __STDC_ISO_10646__
    const bool plainLocale =
        locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
#else
    // A wide character that is no Unicode code point cannot be written as UTF-8.
    const bool plainLocale = true;
    (void)locale;
#endif
    if (plainLocale)
        return utf8::withReplacement(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::mbstate_t state{};
    while (!bytes.empty()) {
        wchar_t character = 0;
        const std::size_t length = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            utf8::append(out, utf8::kReplacementCharacter);
            state = std::mbstate_t{};
            bytes.remove_prefix(1);
            continue;
        }
        utf8::append(out, static_cast<char32_t>(character));
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

std::string systemErrorText(int error) {
    return systemText(std::strerror(error));
}

using posix::Descriptor;

// How `file` was opened, or why not.
struct Opened {
    Descriptor fd;
    // The folder that holds what fd opened.
    Descriptor folder;
    // Why fd is -1: a link of another user (named here), or the open's error.
    std::string othersLink;
    int error = 0;
};

// How often a name that changed under the open is looked up again.
constexpr int kMostAttempts = 8;

// Looks `file` up through the user's own links (system/posix/ownlinks.h) and
// opens it with `flags`; O_WRONLY creates it when it is missing, only where
// the lookup ended, since O_EXCL follows no link.
Opened openFollowingOwnLinks(int base, const std::filesystem::path& file, int flags) {
    Opened opened;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        ownlinks::Found found = ownlinks::find(base, file);
        if (!found.othersLink.empty()) {
            opened.othersLink = found.othersLink;
            return opened;
        }
        if (found.error != 0) {
            opened.error = found.error;
            return opened;
        }
        if (!found.missing.empty()) {
            if (found.missing.size() > 1 || (flags & O_ACCMODE) == O_RDONLY) {
                opened.error = ENOENT;
                return opened;
            }
            opened.fd = Descriptor(::openat(
                found.folder.get(), found.name.c_str(),
                flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
            if (opened.fd.get() >= 0) {
                opened.folder = std::move(found.folder);
                return opened;
            }
            if (errno != EEXIST) {
                opened.error = errno;
                return opened;
            }
            continue;
        }
        opened.fd = Descriptor(ownlinks::reopen(found, flags));
        if (opened.fd.get() >= 0) {
            opened.folder = std::move(found.folder);
            return opened;
        }
        if (errno != EAGAIN) {
            opened.error = errno;
            return opened;
        }
    }
    // The name kept changing under the lookup.
    opened.error = EAGAIN;
    return opened;
}

// `link` is the name of the link on the way that is not the user's.
[[noreturn]] void belongsToAnotherUser(const std::filesystem::path& file, const std::string& link) {
    pagefile::throwCannotCreate(file,
                                pagefile::systemPathText(link) + pagefile::kAnotherUsersRefusal);
}

// Devices are made by root alone, so only they may belong to someone else.
bool isTheUsersOwn(const struct stat& status) {
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || status.st_uid == ::geteuid();
}

// A file with a second name in a folder where others may make names: where
// the kernel lets anyone link to any file (fs.protected_hardlinks = 0), that
// name could be another user's, given to a file of the user's elsewhere. In a
// folder of the user's alone a second name is the user's own (a backup made
// with ln, say).
bool mayHaveAPlantedName(const struct stat& status, int folder) {
    struct stat holder {};
    if (!S_ISREG(status.st_mode) || status.st_nlink <= 1)
        return false;
    return ::fstat(folder, &holder) != 0 ||
           sharedfolder::othersMayMakeNames(holder.st_uid, holder.st_mode, ::geteuid());
}

// Where a page's name is looked up from: the folder's own descriptor, or the
// current directory.
int baseOf(const HeldFolder& folder) {
    return folder.handle() != nullptr ? folder.handle()->fd.get() : AT_FDCWD;
}

// Whether the folder `path` names, opened link by link as the kernel follows
// them, is the folder `fd` holds.
bool namesFolder(const std::string& path, int fd) {
    struct stat held {};
    if (path.empty() || path.front() != '/' || ::fstat(fd, &held) != 0)
        return false;
    Descriptor current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 1;
    while (current.get() >= 0 && start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            const std::string name = path.substr(start, end - start);
            current =
                Descriptor(::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        start = end + 1;
    }
    struct stat named {};
    return current.get() >= 0 && ::fstat(current.get(), &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

} // namespace

HeldFolder HeldFolder::currentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error)
        return HeldFolder(current, nullptr);
    // Deeper than PATH_MAX below a folder the user may enter but not list, the
    // current directory has no name the system can find. A shell's $PWD names
    // it, when it names this very folder; nothing else is taken.
    const char* shells = std::getenv("PWD");
    const Descriptor here(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (shells != nullptr && here.get() >= 0 && namesFolder(shells, here.get()))
        return HeldFolder(shells, nullptr);
    return HeldFolder();
}

HeldFolder HeldFolder::open(const std::filesystem::path& folder) {
    // The folder itself, never a link in its place, and the user's own: its
    // owner could otherwise put any file under the page's name.
    auto handle = std::make_shared<Handle>();
    handle->fd = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (handle->fd.get() < 0 || ::fstat(handle->fd.get(), &status) != 0)
        pagefile::throwCannotCreate(folder / PageFile::kFileName, systemErrorText(errno));
    if (status.st_uid != ::geteuid())
        belongsToAnotherUser(folder / PageFile::kFileName, folder.filename().native());
    return HeldFolder(folder, std::move(handle));
}

namespace pagefile {

std::string systemPathText(const std::filesystem::path& file) {
    return systemText(file.native());
}

// The file is overwritten in place and then cut to its new length rather than
// truncated first: the content is the same, but a file system such as ext4
// flushes a file truncated to zero on its closing, which a page rewritten 75
// times in one analysis would pay for 75 times.
void replaceFile(const PageAddress& page, std::string_view bytes) {
    const std::filesystem::path& file = page.absoluteFile;
    // Opened without waiting: a FIFO that nobody reads fails here at once
    // instead of holding the program in open(). What was opened is checked
    // afterwards, so nothing can take its place in between; the open does not
    // truncate, so a file that is not the user's is left as it was.
    Opened opened = openFollowingOwnLinks(baseOf(page.folder), page.file, O_WRONLY);
    if (!opened.othersLink.empty())
        belongsToAnotherUser(file, opened.othersLink);
    if (opened.fd.get() < 0)
        throwCannotCreate(file, systemErrorText(opened.error));
    Descriptor fd = std::move(opened.fd);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throwCannotCreate(file, systemErrorText(errno));
    if (!isTheUsersOwn(status))
        belongsToAnotherUser(file, file.filename().native());
    if (mayHaveAPlantedName(status, opened.folder.get()))
        throwCannotCreate(file, systemPathText(file.filename()) + kSecondNameRefusal);
    // A device is written as it always was, waiting where it must. A FIFO stays
    // non-blocking, so a reader that stops reading cannot stall the program:
    // what does not fit is a short write.
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
            throwCannotCreate(file, systemErrorText(errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    bool complete = written == bytes.size();
    // Cut where the writing stopped, complete or not, so a short write leaves
    // what a file created anew would hold. Only a regular file has a length to
    // cut; a device such as a terminal has none.
    if (S_ISREG(status.st_mode) && ::ftruncate(fd.get(), static_cast<off_t>(written)) != 0)
        complete = false;
    const bool closed = fd.close();
    if (!complete || !closed)
        throwStreamWriteError();
}

} // namespace pagefile

std::optional<std::string> readPageFile(const PageAddress& page) {
    // Opened first and checked afterwards, as the write does: a FIFO would
    // wait for a writer, a device such as /dev/zero would be read without end,
    // and a file of another user may hold a page this program never wrote.
    Opened opened = openFollowingOwnLinks(baseOf(page.folder), page.file, O_RDONLY);
    if (opened.fd.get() < 0)
        return std::nullopt;
    const Descriptor fd = std::move(opened.fd);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || !isTheUsersOwn(status) ||
        mayHaveAPlantedName(status, opened.folder.get()))
        return std::nullopt;
    return posix::readAll(fd.get());
}
