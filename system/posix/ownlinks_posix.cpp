// SPDX-License-Identifier: MIT
#include "ownlinks.h"

#include <cerrno>
#include <deque>

#include <fcntl.h>
#include <unistd.h>

namespace ownlinks {

namespace {

using posix::Descriptor;

// The most links one name may lead through, as the kernel counts them.
constexpr int kMostLinks = 40;

constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A name still to be looked up; `given` for the last name of the path asked
// for, as against one that a link's target named.
struct Step {
    std::string name;
    bool given = false;
};

// The components of a path; a path that ends in "/" ends in ".", so that only
// a folder can stand there.
std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (!path.empty() && path.back() == '/')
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

Descriptor openFolder(int base, const char* name) {
    return Descriptor(::openat(base, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

Found find(int base, const std::filesystem::path& file) {
    Found found;
    const uid_t user = ::geteuid();
    const std::string& path = file.native();
    std::deque<Step> pending;
    for (const std::string& component : componentsOf(path))
        pending.push_back({component, false});
    if (pending.empty()) {
        found.error = ENOENT;
        return found;
    }
    pending.back().given = true;
    Descriptor current = openFolder(base, path.front() == '/' ? "/" : ".");
    if (current.get() < 0) {
        found.error = errno;
        return found;
    }
    int links = 0;
    while (!pending.empty()) {
        const Step step = pending.front();
        pending.pop_front();
        Descriptor object(::openat(current.get(), step.name.c_str(), kPathFlags));
        if (object.get() < 0) {
            if (errno != ENOENT) {
                found.error = errno;
                return found;
            }
            found.missing.push_back(step.name);
            for (const Step& rest : pending)
                found.missing.push_back(rest.name);
            found.name = found.missing.back();
            found.folder = std::move(current);
            return found;
        }
        struct stat status {};
        if (::fstat(object.get(), &status) != 0) {
            found.error = errno;
            return found;
        }
        if (S_ISLNK(status.st_mode)) {
            if (status.st_uid != user && (step.given || status.st_uid != 0)) {
                found.othersLink = step.name;
                return found;
            }
            std::string target;
            if (++links > kMostLinks || !readLinkTarget(object.get(), target)) {
                found.error = links > kMostLinks ? ELOOP : errno;
                return found;
            }
            const std::vector<std::string> components = componentsOf(target);
            for (auto it = components.rbegin(); it != components.rend(); ++it)
                pending.push_front({*it, false});
            if (!target.empty() && target.front() == '/') {
                current = openFolder(AT_FDCWD, "/");
                if (current.get() < 0) {
                    found.error = errno;
                    return found;
                }
            }
        } else if (!pending.empty()) {
            // A folder on the way.
            if (!S_ISDIR(status.st_mode)) {
                found.error = ENOTDIR;
                return found;
            }
            current = std::move(object);
        } else {
            found.folder = std::move(current);
            found.name = step.name;
            found.object = std::move(object);
            found.status = status;
            return found;
        }
    }
    // A link whose target names nothing, such as "" or "/".
    found.error = ENOENT;
    return found;
}

int reopen(const Found& found, int flags) {
    flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const std::string self = "/proc/self/fd/" + std::to_string(found.object.get());
    const int fd = ::open(self.c_str(), flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    Descriptor byName(::openat(found.folder.get(), found.name.c_str(), flags | O_NOFOLLOW));
    if (byName.get() < 0)
        return -1;
    struct stat opened {};
    if (::fstat(byName.get(), &opened) != 0)
        return -1;
    if (opened.st_dev != found.status.st_dev || opened.st_ino != found.status.st_ino) {
        errno = EAGAIN;
        return -1;
    }
    return byName.release();
}

} // namespace ownlinks
