// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The settings file as the settings command edits it: the keys it writes are
// set in place, and every other byte of the file stays as it was, the lines
// that QSettings would drop on a write of its own (comments, lines without
// "=", keys it does not know) among them. The file is read as QSettings reads
// an INI file, far enough to find the keys: its lines, its comments after ";",
// its quoted values and lines continued by a backslash, and its sections, of
// which "[General]" and the lines before the first section hold these keys.
// Whatever this reading may still miss, the settings command reads the result
// back through QSettings before anything is written.
namespace settingstext {

// A key and its value as it is to stand after the "=", quoted where needed.
struct Setting {
    std::string key;
    std::string value;
};

struct Style {
    // Whether a key matches in any case, as QSettings reads an INI file on
    // Windows.
    bool keysIgnoreCase = false;
    // The line end of a file that has none yet: "\n", or "\r\n" on Windows.
    std::string_view newLine = "\n";
};

// `text` with each setting's value in place of the values of its key in the
// general section, wherever they stand, and the keys it lacks added to that
// section, after its last key. A file without a general section gets one at
// its end. New lines end as the file's first line does.
std::string withSettings(std::string_view text, const std::vector<Setting>& settings,
                         const Style& style = {});

} // namespace settingstext
