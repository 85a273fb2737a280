// SPDX-License-Identifier: MIT
#pragma once

// A program on a pseudo-terminal of its own, driven as a person at a terminal
// drives it: the test waits for what the terminal shows, types keys and reads
// the terminal's modes, as the settings command leaves them. POSIX only.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

class TerminalSession {
public:
    struct Options {
        // The program's environment, "NAME=value" a line, whole.
        std::vector<std::string> environment;
        // As a job of a small shell that stands in for bash: when the job
        // stops, the shell shows "[stopped, echo on]" or "[stopped, echo
        // off]" for the terminal's echo at that moment, puts the terminal
        // back as a shell keeps it (echo on) and continues the job in the
        // foreground, as `fg` does. Otherwise the program is the session's
        // only process.
        bool underShell = false;
        // Standard error a pipe whose reader has gone, as when the program's
        // messages are piped into a program that ended.
        bool closedErrorPipe = false;
    };

    // Starts `command` (the program and its arguments).
    TerminalSession(const std::vector<std::string>& command, const Options& options);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads what the terminal shows until `text` appears after what was
    // already waited for; false when it does not within the time left.
    bool waitFor(const std::string& text);
    void type(const std::string& text);
    // Waits until the terminal's echo is off, as the program sets it.
    bool waitForEchoOff();
    // Sends `signal` to the program; not under a shell. False, with errno
    // set, when the system refuses to send it.
    bool signal(int signal);

    // Reads the rest, then waits for the program's end; its exit code, or -1
    // when a signal ended it.
    int finish();
    // Waits for the program's end without closing the terminal, which then
    // still shows the modes the program left; the signal that ended it, or 0.
    // A program that has not ended when the time is up is killed.
    int waitForSignalledEnd();
    // Reads the rest and waits for the program's end, the terminal still open
    // with the modes the program left; its exit code. A program still waiting
    // for input when the time is up is killed.
    int finishLeavingTheTerminalOpen();

    bool echoIsOn() const;
    const std::string& shown() const { return shown_; }

private:
    [[noreturn]] static void runShell(char** argv, char** envp);
    int waitForEnd(bool exitCode = true);
    // False once the program has closed the terminal or the time is up.
    bool readSome();

    int terminal_ = -1;
    pid_t child_ = -1;
    std::string shown_;
    std::size_t seen_ = 0;
    const std::chrono::steady_clock::time_point deadline_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
};
