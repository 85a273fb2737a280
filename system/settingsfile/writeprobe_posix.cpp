// SPDX-License-Identifier: MIT
// The trial write of a settings file's folder on a POSIX system.
#include "writeprobe_system.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace writeprobe {

namespace {

// Maps the errno of the first failing step to a kind: a full disk and a spent quota both count as
// no space, and EPERM counts with EACCES as no access; any other code keeps strerror's text.
Outcome failure(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {Outcome::Kind::NoSpace, {}};
    case EACCES:
    case EPERM:
        return {Outcome::Kind::NoAccess, {}};
    case EROFS:
        return {Outcome::Kind::ReadOnly, {}};
    case ENOENT:
    case ENOTDIR:
        return {Outcome::Kind::NoFolder, {}};
    default:
        return {Outcome::Kind::Other, std::strerror(error)};
    }
}

} // namespace

Outcome tryWrite(const std::filesystem::path& folder, std::size_t bytes) {
    // The six trailing X's are the template that mkostemp replaces in place to make a unique name,
    // so `name` must stay a writable buffer.
    std::string name = (folder / ".kervistest-settings-trial-XXXXXX").string();
    const int file = ::mkostemp(name.data(), O_CLOEXEC);
    if (file < 0)
        return failure(errno);
    // At least one byte is written even when `bytes` is 0, so an empty settings file still tests
    // that data can reach the disk.
    const std::vector<char> zeros(bytes > 0 ? bytes : 1, '\0');
    int error = 0;
    // Runs until every byte is written: a short write resumes at the offset reached, a write of
    // zero bytes is taken as a full disk, and EINTR retries.
    for (std::size_t written = 0; written < zeros.size() && error == 0;) {
        const ssize_t step = ::write(file, zeros.data() + written, zeros.size() - written);
        if (step > 0)
            written += static_cast<std::size_t>(step);
        else if (step == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    // Some file systems (NFS) say that the disk is full only here.
    if (error == 0 && ::fsync(file) != 0)
        error = errno;
    // A close error is kept only when no earlier step failed, and EINTR from close is ignored.
    if (::close(file) != 0 && error == 0 && errno != EINTR)
        error = errno;
    ::unlink(name.c_str());
    // The trial file is unlinked on every path after it was created; success returns the default
    // Outcome, whose kind is Written.
    return error == 0 ? Outcome{} : failure(error);
}

} // namespace writeprobe
