// SPDX-License-Identifier: MIT
// The program's terminal text on a POSIX system: the streams it was started
// with, in the locale's bytes, UTF-8 on any system this runs on.
#include "consoletext.h"

#include <cstdio>

namespace consoletext {

bool write(Stream stream, std::string_view text) {
    std::FILE* file = stream == Stream::Output ? stdout : stderr;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fflush(file) == 0 && written;
}

void show(Stream stream, std::string_view text) {
    write(stream, text);
}

} // namespace consoletext
