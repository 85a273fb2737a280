// SPDX-License-Identifier: MIT
#pragma once

// Both programs' text for a terminal: the answer of --help and --version, a
// refused argument, a setting that is not read, the settings command's
// prompts and reports. Each system has its form in a source of its own
// (consoletext_posix.cpp, consoletext_windows.cpp).

#include <string_view>

namespace consoletext {

enum class Stream { Output, Error };

// Writes UTF-8 text to standard output or standard error, at once: a console
// gets the characters, a file or a pipe the UTF-8 bytes. False when the
// program has no such stream, as a windowed program on Windows started from
// the desktop or from cmd has none.
bool write(Stream stream, std::string_view text);

// The same for text the user asked for or must see before the program ends.
// Without a stream it goes to the console of the program that started this
// one, such as cmd, and where there is none a message box "Kervistest" shows
// it.
void show(Stream stream, std::string_view text);

} // namespace consoletext
