// SPDX-License-Identifier: MIT
// The page file on a POSIX system: paths are the system's own bytes, never
// converted on their way to the system calls.
#include "pagefile.h"
#include "pagefile_system.h"

#include "common/utf8.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; false when the close reports an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// How `file` was opened, or why not.
struct Opened {
    int fd = -1;
    // Why fd is -1: a link of another user, or the open's error.
    bool othersLink = false;
    int error = 0;
};

// Opens `file` with `flags`, never waiting. A symbolic link in its place is
// followed only when it is the user's own, as the kernel's rule for sticky
// folders has it: in a folder that others can write, another user could
// otherwise send the page onto any file of the user's.
Opened openFollowingOwnLink(const std::filesystem::path& file, int flags) {
    flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Opened opened;
    opened.fd = ::open(file.c_str(), flags | O_NOFOLLOW, 0666);
    if (opened.fd >= 0)
        return opened;
    opened.error = errno;
    // O_NOFOLLOW meets a link in the name's place (FreeBSD says EMLINK).
    if (opened.error != ELOOP && opened.error != EMLINK)
        return opened;
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return opened;
    if (link.st_uid != ::geteuid()) {
        opened.othersLink = true;
        return opened;
    }
    opened.fd = ::open(file.c_str(), flags, 0666);
    opened.error = errno;
    return opened;
}

[[noreturn]] void belongsToAnotherUser(const std::filesystem::path& file) {
    pagefile::throwCannotCreate(file, pagefile::systemPathText(file.filename()) +
                                          " belongs to another user");
}

// Devices are made by root alone, so only they may belong to someone else.
bool isTheUsersOwn(const struct stat& status) {
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || status.st_uid == ::geteuid();
}

} // namespace

namespace pagefile {

std::string systemPathText(const std::filesystem::path& file) {
    return systemText(file.native());
}

// The file is overwritten in place and then cut to its new length rather than
// truncated first: the content is the same, but a file system such as ext4
// flushes a file truncated to zero on its closing, which a page rewritten 75
// times in one analysis would pay for 75 times.
void replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    // Opened without waiting: a FIFO that nobody reads fails here at once
    // instead of holding the program in open(). What was opened is checked
    // afterwards, so nothing can take its place in between; the open does not
    // truncate, so a file that is not the user's is left as it was.
    const Opened opened = openFollowingOwnLink(file, O_WRONLY | O_CREAT);
    if (opened.othersLink)
        belongsToAnotherUser(file);
    if (opened.fd < 0)
        throwCannotCreate(file, systemErrorText(opened.error));
    Descriptor fd(opened.fd);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throwCannotCreate(file, systemErrorText(errno));
    if (!isTheUsersOwn(status))
        belongsToAnotherUser(file);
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

std::optional<std::string> readPageFile(const std::filesystem::path& file) {
    // Opened first and checked afterwards, as the write does: a FIFO would
    // wait for a writer, a device such as /dev/zero would be read without end,
    // and a file of another user may hold a page this program never wrote.
    const Opened opened = openFollowingOwnLink(file, O_RDONLY);
    if (opened.fd < 0)
        return std::nullopt;
    Descriptor fd(opened.fd);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || !isTheUsersOwn(status))
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}
