// SPDX-License-Identifier: MIT
// Preloaded into the settings command by a test: before each chmod() it notes
// the mode the file has at that moment, "<octal mode> <path>" a line, in the
// file named by KERVISTEST_CHMOD_LOG. A file that was ever readable by others
// before its mode was set shows here.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

extern "C" int chmod(const char* path, mode_t mode) {
    using Chmod = int (*)(const char*, mode_t);
    static const auto next = reinterpret_cast<Chmod>(dlsym(RTLD_NEXT, "chmod"));
    if (const char* log = std::getenv("KERVISTEST_CHMOD_LOG")) {
        struct stat status {};
        if (::stat(path, &status) == 0) {
            if (std::FILE* out = std::fopen(log, "a")) {
                std::fprintf(out, "%03o %s\n", static_cast<unsigned>(status.st_mode & 07777), path);
                std::fclose(out);
            }
        }
    }
    return next(path, mode);
}
