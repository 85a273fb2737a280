// SPDX-License-Identifier: MIT
#pragma once

// The terminal of standard input, where the settings command asks for the
// secrets without echo. Each system has its form in a source of its own
// (terminal_posix.cpp, terminal_windows.cpp); text for the terminal goes
// through system/console/consoletext.h.

namespace terminal {

// Whether standard input is a terminal, where the secrets are asked for
// without echo.
bool inputIsTerminal();

// Reads one byte of standard input into `byte`; false at the end of input.
// Throws std::runtime_error with the system's reason on a read error.
bool readInputByte(char& byte);

// Echo off on the terminal of standard input while it lives; the newline that
// ends a line still shows. The terminal is restored on every way out, Ctrl+C,
// a closed standard-error pipe and the other deadly signals included; on
// POSIX a stop (Ctrl+Z) restores it before the command stops and turns echo
// off again when it continues.
// Throws std::runtime_error when the terminal's settings cannot be read or set.
class EchoOff {
public:
    EchoOff();
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

// Puts the terminal back as it was before echo went off; does nothing when
// echo is not off.
void restoreTerminal();

} // namespace terminal
