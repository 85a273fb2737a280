// SPDX-License-Identifier: MIT
// Preloaded into the settings command by a test: before each write() to a
// regular file it notes the mode the file has at that moment, "<octal mode>
// <path>" a line, in the file named by KERVISTEST_MODE_LOG. A file that others
// could read when its first byte went in shows here.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    struct stat status {};
    const char* log = std::getenv("KERVISTEST_MODE_LOG");
    if (log != nullptr && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char path[4096];
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
        if (length > 0) {
            path[length] = '\0';
            // The log's own lines are not noted.
            if (std::string(path) != log) {
                if (std::FILE* out = std::fopen(log, "a")) {
                    std::fprintf(out, "%03o %s\n", static_cast<unsigned>(status.st_mode & 07777),
                                 path);
                    std::fclose(out);
                }
            }
        }
    }
    return next(fd, data, size);
}
