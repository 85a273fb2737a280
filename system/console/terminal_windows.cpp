// SPDX-License-Identifier: MIT
// The console of standard input on Windows.
//
// Echo goes off through the console's input mode, and a console control
// handler puts the mode back on Ctrl+C, Ctrl+Break and a closed console
// window: the mode belongs to the console, which the shell goes on using.
#include "terminal.h"

#include "system/console/consoletext.h"
#include "system/windows/windowsconsole.h"
#include "system/windows/windowserror.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

namespace terminal {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + windowsErrorText(::GetLastError()));
}

// The input mode before echo went off. The control handler runs on a thread
// of its own, so the mode is changed under a lock, and once the handler has
// put it back nothing turns echo off again: the process is ending.
SRWLOCK modeLock = SRWLOCK_INIT;
DWORD savedMode = 0;
bool echoIsOff = false;
bool ending = false;

void restoreLocked() {
    if (echoIsOff) {
        ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), savedMode);
        echoIsOff = false;
    }
}

void restore() {
    ::AcquireSRWLockExclusive(&modeLock);
    restoreLocked();
    ::ReleaseSRWLockExclusive(&modeLock);
}

BOOL WINAPI restoreOnBreak(DWORD) {
    ::AcquireSRWLockExclusive(&modeLock);
    restoreLocked();
    ending = true;
    ::ReleaseSRWLockExclusive(&modeLock);
    // The next handler, the system's own, ends the process.
    return FALSE;
}

bool echoOff() {
    ::AcquireSRWLockExclusive(&modeLock);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    // Line input stays on: the console still edits the line and hands it over
    // at Enter.
    const bool done =
        !ending && ::SetConsoleMode(input, (savedMode | ENABLE_LINE_INPUT) & ~ENABLE_ECHO_INPUT);
    echoIsOff = done;
    ::ReleaseSRWLockExclusive(&modeLock);
    return done;
}

bool echoIsOffNow() {
    ::AcquireSRWLockShared(&modeLock);
    const bool off = echoIsOff;
    ::ReleaseSRWLockShared(&modeLock);
    return off;
}

} // namespace

bool inputIsTerminal() {
    // A redirected file, a pipe or NUL is no console.
    return windowsconsole::isConsole(::GetStdHandle(STD_INPUT_HANDLE));
}

bool readInputByte(char& byte) {
    DWORD got = 0;
    if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // The writer of a pipe has gone, or Ctrl+C broke off a console read.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_OPERATION_ABORTED)
            return false;
        fail("ошибка чтения стандартного ввода");
    }
    if (got == 0)
        return false;
    // The newline still shows, so the next prompt starts on a line of its own.
    if (byte == '\n' && echoIsOffNow())
        consoletext::write(consoletext::Stream::Error, "\r\n");
    return true;
}

EchoOff::EchoOff() {
    DWORD mode = 0;
    if (!windowsconsole::isConsole(::GetStdHandle(STD_INPUT_HANDLE), &mode))
        fail("не удалось прочитать настройки консоли");
    ::AcquireSRWLockExclusive(&modeLock);
    savedMode = mode;
    ::ReleaseSRWLockExclusive(&modeLock);
    if (!::SetConsoleCtrlHandler(restoreOnBreak, TRUE))
        fail("не удалось перехватить Ctrl+C");
    if (!echoOff()) {
        const DWORD error = ::GetLastError();
        ::SetConsoleCtrlHandler(restoreOnBreak, FALSE);
        ::SetLastError(error);
        fail("не удалось отключить эхо консоли");
    }
}

EchoOff::~EchoOff() {
    restore();
    ::SetConsoleCtrlHandler(restoreOnBreak, FALSE);
}

void restoreTerminal() {
    restore();
}

} // namespace terminal
