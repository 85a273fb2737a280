// SPDX-License-Identifier: MIT
// Preloaded into the settings command by a test: every write to a regular
// file fails with ENOSPC, as on a full disk, while the terminal, pipes and
// the like are written as ever.
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool toRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (size > 0 && toRegularFile(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, data, size);
}
