// SPDX-License-Identifier: MIT
// The page file on a POSIX system: paths are the system's own bytes, never
// converted on their way to the system calls.
#include "pagefile.h"
#include "pagefile_system.h"

#include "rules/common/utf8.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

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
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Hands the descriptor over; this one then holds none.
    int release() { return std::exchange(fd_, -1); }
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
    Descriptor fd;
    // Why fd is -1: a link of another user (named here), or the open's error.
    std::string othersLink;
    int error = 0;
};

// The most links one name may lead through, as the kernel counts them.
constexpr int kMostLinks = 40;
// How often a name that changed under the open is looked up again.
constexpr int kMostAttempts = 8;

constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The components of a link's target; a target that ends in "/" ends in ".",
// so that only a folder can stand there.
std::vector<std::string> componentsOf(const std::string& target) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t end = std::min(target.find('/', start), target.size());
        if (end > start)
            components.push_back(target.substr(start, end - start));
        start = end + 1;
    }
    if (!target.empty() && target.back() == '/')
        components.emplace_back(".");
    return components;
}

// The target of the link `link` refers to; the link's text cannot change, so
// it is the target of exactly the link that was checked.
bool readLinkTarget(int link, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(link, "", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Opens the object a descriptor of O_PATH refers to, with `flags`, through
// that descriptor and not through any name: nothing swapped in meanwhile can
// take its place. `parent` and `name` are where it was found, for a system
// without /proc: there the name is opened without following a link, and what
// it opened must be the object that was checked.
int reopen(int object, const struct stat& checked, int parent, const std::string& name, int flags) {
    flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const std::string self = "/proc/self/fd/" + std::to_string(object);
    const int fd = ::open(self.c_str(), flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    Descriptor byName(::openat(parent, name.c_str(), flags | O_NOFOLLOW));
    if (byName.get() < 0)
        return -1;
    struct stat opened {};
    if (::fstat(byName.get(), &opened) != 0)
        return -1;
    if (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino) {
        errno = EAGAIN;
        return -1;
    }
    return byName.release();
}

// Looks `file` up and opens it with `flags` (O_WRONLY creates it when
// missing), never letting the kernel follow a link. Each link on the way is
// opened as itself, checked through that descriptor and read through it, so
// a link swapped in after the check is never what is followed. The page's own
// name may be a link of the user's only, as the kernel's rule for sticky
// folders has it: in a folder that others can write, another user could
// otherwise send the page onto any file of the user's. A link further on may
// also be the system's (root's), such as /var/run.
Opened openFollowingOwnLinks(const std::filesystem::path& file, int flags) {
    Opened opened;
    const uid_t user = ::geteuid();
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        // A name alone is found in the folder the user stands in, through that
        // folder itself and not its path, which may be too long to open or
        // changed meanwhile by the owner of a folder above.
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        Descriptor current(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (current.get() < 0) {
            opened.error = errno;
            return opened;
        }
        std::vector<std::string> pending{file.filename().native()};
        bool pageName = true;
        int links = 0;
        bool changed = false;
        while (!pending.empty() && !changed) {
            const std::string name = pending.front();
            pending.erase(pending.begin());
            Descriptor object(::openat(current.get(), name.c_str(), kPathFlags));
            if (object.get() < 0) {
                if (errno != ENOENT || !pending.empty() || (flags & O_ACCMODE) == O_RDONLY) {
                    opened.error = errno;
                    return opened;
                }
                // Missing: made here, and only here, since O_EXCL follows no link.
                opened.fd = Descriptor(::openat(current.get(), name.c_str(),
                                                flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC |
                                                    O_NOCTTY | O_NONBLOCK,
                                                0666));
                if (opened.fd.get() >= 0)
                    return opened;
                if (errno != EEXIST) {
                    opened.error = errno;
                    return opened;
                }
                changed = true;
                break;
            }
            struct stat status {};
            if (::fstat(object.get(), &status) != 0) {
                opened.error = errno;
                return opened;
            }
            if (S_ISLNK(status.st_mode)) {
                if (status.st_uid != user && (pageName || status.st_uid != 0)) {
                    opened.othersLink = name;
                    return opened;
                }
                std::string target;
                if (++links > kMostLinks || !readLinkTarget(object.get(), target)) {
                    opened.error = links > kMostLinks ? ELOOP : errno;
                    return opened;
                }
                std::vector<std::string> components = componentsOf(target);
                pending.insert(pending.begin(), components.begin(), components.end());
                if (!target.empty() && target.front() == '/') {
                    current = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                    if (current.get() < 0) {
                        opened.error = errno;
                        return opened;
                    }
                }
                pageName = false;
            } else if (!pending.empty()) {
                // A folder on the way to the target.
                if (!S_ISDIR(status.st_mode)) {
                    opened.error = ENOTDIR;
                    return opened;
                }
                current = std::move(object);
                pageName = false;
            } else {
                opened.fd = Descriptor(reopen(object.get(), status, current.get(), name, flags));
                if (opened.fd.get() >= 0)
                    return opened;
                if (errno != EAGAIN) {
                    opened.error = errno;
                    return opened;
                }
                changed = true;
            }
        }
    }
    // The name kept changing under the lookup.
    opened.error = EAGAIN;
    return opened;
}

// `link` is the name of the link on the way that is not the user's.
[[noreturn]] void belongsToAnotherUser(const std::filesystem::path& file, const std::string& link) {
    pagefile::throwCannotCreate(file, pagefile::systemPathText(link) + " belongs to another user");
}

// Devices are made by root alone, so only they may belong to someone else. A
// file with a second name counts as another user's: where the kernel lets
// anyone link to any file (fs.protected_hardlinks = 0), another user could
// have given a file of the user's the page's name in a shared folder.
bool isTheUsersOwn(const struct stat& status) {
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return true;
    return status.st_uid == ::geteuid() && (S_ISDIR(status.st_mode) || status.st_nlink <= 1);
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
void replaceFile(const PageAddress& page, std::string_view bytes) {
    const std::filesystem::path& file = page.absoluteFile;
    // Opened without waiting: a FIFO that nobody reads fails here at once
    // instead of holding the program in open(). What was opened is checked
    // afterwards, so nothing can take its place in between; the open does not
    // truncate, so a file that is not the user's is left as it was.
    Opened opened = openFollowingOwnLinks(page.file, O_WRONLY);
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
    Opened opened = openFollowingOwnLinks(file, O_RDONLY);
    if (opened.fd.get() < 0)
        return std::nullopt;
    const Descriptor fd = std::move(opened.fd);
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
