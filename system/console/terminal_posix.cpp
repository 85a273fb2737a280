// SPDX-License-Identifier: MIT
// The terminal of standard input on a POSIX system.
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <termios.h>
#include <unistd.h>

namespace terminal {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The terminal's settings before echo went off, and with echo off. A signal
// handler reads them, so they are set before any handler can run.
struct termios savedTerminal;
struct termios quietTerminal;
// Whether an EchoOff lives, and whether the terminal has echo off right now:
// they differ while the command is stopped.
volatile std::sig_atomic_t echoWanted = 0;
volatile std::sig_atomic_t echoIsOff = 0;

// Both run inside signal handlers: only async-signal-safe calls.
void restore() {
    if (echoIsOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoIsOff = 0;
    }
}

void quiet() {
    if (!echoWanted || echoIsOff)
        return;
    // Marked before the change: a signal that comes the instant echo has gone
    // off finds the mark and puts echo back. One that comes earlier restores
    // a terminal that was never changed, which does no harm.
    echoIsOff = 1;
    int result;
    do
        result = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quietTerminal);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        echoIsOff = 0;
}

void setHandler(int signal, void (*handler)(int), struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A read of the terminal goes on after the handler.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, previous);
}

extern "C" void restoreAndDie(int signal) {
    restore();
    setHandler(signal, SIG_DFL);
    ::raise(signal);
}

// Ctrl+Z: the terminal goes back as it was, so the shell and whatever runs
// next see echo, and then the command really stops.
extern "C" void restoreAndStop(int) {
    const int savedErrno = errno;
    restore();
    setHandler(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    // Continued. The stop is held back until the handler is back in place;
    // the mask of before the handler lets it through on the return.
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    // SIGCONT's handler has turned echo off again; where the kernel discarded
    // the stop (a process group without a shell to continue it) there was no
    // SIGCONT, and echo goes off here.
    quiet();
    setHandler(SIGTSTP, restoreAndStop);
    errno = savedErrno;
}

extern "C" void quietAgain(int) {
    const int savedErrno = errno;
    quiet();
    errno = savedErrno;
}

// Every signal whose default action ends the process and that a handler can
// catch: the terminal's keys (Ctrl+C, Ctrl+\\), a hang-up, SIGPIPE (the
// prompts go to standard error, whose reader may be gone), kill's and the
// timers' signals, the limits' (SIGXCPU; SIGXFSZ too, unless the program
// ignores it), the faults' and the real-time signals. SIGKILL cannot be
// caught; nothing can give the terminal back then.
std::vector<int> deadlySignals() {
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
#endif
    return signals;
}

// The handlers replaced, to be put back: a signal that the process ignores
// (SIGHUP under nohup, say) ends nothing and keeps being ignored.
std::vector<std::pair<int, struct sigaction>> previousDeadly;
struct sigaction previousStop;
struct sigaction previousContinue;

void restorePreviousHandlers() {
    ::sigaction(SIGCONT, &previousContinue, nullptr);
    ::sigaction(SIGTSTP, &previousStop, nullptr);
    for (const auto& [signal, previous] : previousDeadly)
        ::sigaction(signal, &previous, nullptr);
    previousDeadly.clear();
}

} // namespace

bool inputIsTerminal() {
    return ::isatty(STDIN_FILENO) != 0;
}

bool readInputByte(char& byte) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("ошибка чтения стандартного ввода");
        return got == 1;
    }
}

EchoOff::EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        fail("не удалось прочитать настройки терминала");
    quietTerminal = savedTerminal;
    // The newline still shows, so the next prompt starts on a line of its own.
    quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quietTerminal.c_lflag |= ECHONL;
    for (const int signal : deadlySignals()) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        setHandler(signal, restoreAndDie, &current);
        previousDeadly.emplace_back(signal, current);
    }
    setHandler(SIGTSTP, restoreAndStop, &previousStop);
    setHandler(SIGCONT, quietAgain, &previousContinue);
    echoWanted = 1;
    quiet();
    if (!echoIsOff) {
        const int error = errno;
        echoWanted = 0;
        restorePreviousHandlers();
        errno = error;
        fail("не удалось отключить эхо терминала");
    }
}

EchoOff::~EchoOff() {
    echoWanted = 0;
    restore();
    restorePreviousHandlers();
}

void restoreTerminal() {
    restore();
}

} // namespace terminal
