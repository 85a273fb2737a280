// SPDX-License-Identifier: MIT
#pragma once

// Another user of the machine, for the cases that need one: a file, link or
// folder of theirs, or a folder the user may enter but not list, which root
// can list all the same. Only root can act as another user, so such a case
// skips otherwise, with its reason. POSIX only.
#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// nobody on Debian.
constexpr uid_t kOtherUser = 65534;

#define SKIP_UNLESS_ROOT(why)                                                                      \
    if (::geteuid() != 0)                                                                          \
    GTEST_SKIP() << "needs root, the only user who can act as another: " << why

// Takes the other user's rights for good: uid and gid 65534, no other groups.
// For a child process; false when the system refused.
inline bool becomeOtherUser() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

// Runs `action` as the other user, in a child process of its own, which
// ends with it; true when it returned true there. The other user must be able
// to reach what it touches.
inline bool asOtherUser(const std::function<bool()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool done = false;
        try {
            done = becomeOtherUser() && action();
        } catch (...) {
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
