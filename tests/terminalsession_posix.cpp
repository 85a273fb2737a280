// SPDX-License-Identifier: MIT
#include "terminalsession_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Builds the null-terminated pointer array that execve needs. The pointers point into words, so
// words must outlive the array and must not be resized while it is in use.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& command, const Options& options) {
    // The strings are copied so that non-const data() gives char*. Both arrays are built before
    // the fork, so the child never allocates.
    std::vector<std::string> environment = options.environment;
    std::vector<std::string> words = command;
    std::vector<char*> envp = pointersTo(environment);
    std::vector<char*> argv = pointersTo(words);

    // The parent keeps the terminal's master side in terminal_. The child gets the other side as
    // its stdin, stdout and stderr.
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
        int errorPipe[2];
        // Only the pipe's write end stays open, as stderr, and no reader is left. Anything the
        // program writes to stderr then fails.
        if (options.closedErrorPipe && pipe(errorPipe) == 0) {
            dup2(errorPipe[1], STDERR_FILENO);
            close(errorPipe[0]);
            close(errorPipe[1]);
        }
        if (!options.underShell) {
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        // runShell never returns: its loop ends only through _exit.
        runShell(argv.data(), envp.data());
    }
    if (child_ < 0)
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
}

TerminalSession::~TerminalSession() {
    // A running child is drained and reaped. Otherwise only the terminal is closed, if it is still
    // open.
    if (child_ > 0)
        finish();
    else if (terminal_ >= 0)
        close(terminal_);
}

// The search starts at seen_, so each match is used only once. For example, in the output "a:b:",
// two waits for ":" match at offsets 1 and then 3.
bool TerminalSession::waitFor(const std::string& text) {
    std::size_t at;
    while ((at = shown_.find(text, seen_)) == std::string::npos) {
        // readSome returns false at end of output or once the deadline has passed.
        if (!readSome())
            return false;
    }
    seen_ = at + text.size();
    return true;
}

void TerminalSession::type(const std::string& text) {
    EXPECT_EQ(write(terminal_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

bool TerminalSession::waitForEchoOff() {
    while (std::chrono::steady_clock::now() < deadline_) {
        struct termios modes {};
        if (tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ECHO) == 0)
            return true;
        // Reading keeps the child's output draining while the echo flag is polled.
        readSome();
    }
    return false;
}

bool TerminalSession::signal(int signal) {
    return kill(child_, signal) == 0;
}

// Reads until end of output or the deadline, closes the master side, then reaps the child.
int TerminalSession::finish() {
    while (readSome()) {
    }
    close(terminal_);
    terminal_ = -1;
    return waitForEnd();
}

int TerminalSession::waitForSignalledEnd() {
    return waitForEnd(false);
}

int TerminalSession::finishLeavingTheTerminalOpen() {
    while (readSome()) {
    }
    // The terminal stays open, so output may never end. Past the deadline the child is killed so
    // that the wait below can finish.
    if (std::chrono::steady_clock::now() >= deadline_)
        kill(child_, SIGKILL);
    return waitForEnd();
}

bool TerminalSession::echoIsOn() const {
    struct termios modes {};
    return tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

// Runs in the forked child: only calls that are safe after fork.
void TerminalSession::runShell(char** argv, char** envp) {
    // The modes are saved once, and restored after each stop before the job is continued.
    struct termios shellModes {};
    tcgetattr(STDIN_FILENO, &shellModes);
    const pid_t job = fork();
    if (job == 0) {
        // The job gets its own process group and becomes the terminal's foreground. SIGTTOU is
        // ignored around tcsetpgrp, because that call from a background process would otherwise
        // stop it.
        setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        ::signal(SIGTTOU, SIG_DFL);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    setpgid(job, job);
    // The shell sets the terminal while the job is its foreground.
    ::signal(SIGTTOU, SIG_IGN);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0)
            _exit(126);
        // The shell's exit status is the job's exit code. Otherwise it is 125 when the job was
        // killed by a signal, 126 when waitpid failed, and 124 when a stop could not be reported.
        if (!WIFSTOPPED(status))
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
        struct termios modes {};
        tcgetattr(STDIN_FILENO, &modes);
        const char* note =
            (modes.c_lflag & ECHO) ? "\n[stopped, echo on]\n" : "\n[stopped, echo off]\n";
        // A shell that cannot report the stop ends, and the test with it.
        if (write(STDOUT_FILENO, note, std::strlen(note)) < 0)
            _exit(124);
        tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
        // The negative pid continues every process in the job's group.
        kill(-job, SIGCONT);
    }
}

// The exit code, or -1 for a signal; with `exitCode` false the signal, or 0.
int TerminalSession::waitForEnd(bool exitCode) {
    int status = 0;
    // The loop keeps reading while it waits, so a child blocked on a full terminal can still
    // finish.
    while (waitpid(child_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline_) {
            ADD_FAILURE() << "the program did not end in time";
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
            break;
        }
        readSome();
    }
    // Marking the child gone keeps the destructor from reaping it a second time.
    child_ = -1;
    if (!exitCode)
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TerminalSession::readSome() {
    pollfd ready{terminal_, POLLIN, 0};
    // The poll waits 100 ms. Before the deadline a timeout still counts as success, so callers
    // keep waiting.
    if (poll(&ready, 1, 100) <= 0)
        return std::chrono::steady_clock::now() < deadline_;
    char buffer[512];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    // A read of 0 or an error means the output has ended, as when the child's side of the terminal
    // has closed.
    if (got <= 0)
        return false;
    shown_.append(buffer, static_cast<std::size_t>(got));
    return true;
}
