// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What kervistest-settings is asked to do, read from its arguments:
//
//   kervistest-settings [--system | --file PATH]
//   kervistest-settings --help | -h | --version | -v
struct SettingsRequest {
    enum class Kind {
        // Writes the secrets' hashes into the user's file, the system's
        // (`system`) or the one `file` names.
        Write,
        Help,
        Version,
    };
    Kind kind = Kind::Write;
    bool system = false;
    std::optional<QString> file;
};

// The request of `arguments` (those after the program's name), or nothing
// when they are wrong: an unknown one, --file without a path or with an empty
// one, --system and
// --file together, an option given twice, or --help or --version beside
// another.
std::optional<SettingsRequest> settingsRequest(const QStringList& arguments);
