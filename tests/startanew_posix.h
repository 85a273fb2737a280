// SPDX-License-Identifier: MIT
#pragma once

// A death test in the "threadsafe" style runs the test program anew from its
// own file. Under qemu-user the kernel cannot start an arm64 program (there is
// no binfmt_misc entry for it here), so such a test skips there, with the
// reason; one try of starting the program finds out.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

inline std::optional<std::string> whyThisProgramCannotStartAnew() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        const pid_t child = fork();
        if (child == 0) {
            // Only calls that are safe after fork; the listing names no test.
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
            execl("/proc/self/exe", "/proc/self/exe", "--gtest_list_tests", "--gtest_filter=-*",
                  static_cast<char*>(nullptr));
            _exit(errno == ENOEXEC ? 126 : 127);
        }
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 126)
            return std::string("the kernel cannot start this test program anew (exec format "
                               "error), as a threadsafe death test does: an arm64 program under "
                               "qemu-user, with no binfmt_misc entry for it");
        return std::nullopt;
    }();
    return reason;
}

// Skips a test whose threadsafe death test could not start (above).
#define SKIP_UNLESS_THIS_PROGRAM_STARTS_ANEW()                                                     \
    if (const auto startAnewReason = whyThisProgramCannotStartAnew())                              \
    GTEST_SKIP() << *startAnewReason
