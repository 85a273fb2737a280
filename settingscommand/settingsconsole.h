// SPDX-License-Identifier: MIT
#pragma once

// What the settings command needs of the system's terminal and file calls.
// Each system has its form in a source of its own (settingsconsole_posix.cpp,
// settingsconsole_windows.cpp).

#include <string_view>

namespace settingsconsole {

// Writes UTF-8 text to standard output or standard error, at once. A console
// that takes another character set shows the same characters.
enum class Stream { Output, Error };
void write(Stream stream, std::string_view text);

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

// Who may read the files and folders the command creates from now on. Modes
// are POSIX's; on Windows the files take the access list of their folder.
enum class Readers {
    // Folders 0755, files 0644: the system's file, which every user's program reads.
    Everyone,
    // Folders 0700, files 0600, from their first byte: a file of the user's own.
    OwnerOnly,
};
void createFilesFor(Readers readers);

} // namespace settingsconsole
