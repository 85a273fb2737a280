// SPDX-License-Identifier: MIT
#pragma once

// The system's part of the settings command's write
// (system/settingsfile/settingswrite.h). Each system has its form in a source
// of its own (settingswrite_posix.cpp, settingswrite_windows.cpp).

#include "system/settingsfile/settingstext.h"
#include "system/settingsfile/settingswrite.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace settingswrite {

// How QSettings reads an INI file here, for the text the command edits: keys
// in any case and lines ended by CR LF on Windows, as written on POSIX.
settingstext::Style iniStyle();

// Who may read the files and folders that the command makes. Modes are
// POSIX's; on Windows the files take the access list of their folder.
enum class Readers {
    // Folders 0755, files 0644: the system's file, which every user's program
    // reads.
    Everyone,
    // Folders 0700, files 0600: a file of the user's own.
    OwnerOnly,
};

// The settings file's place: the name looked up as the page file looks up
// its own (on POSIX every link on the way checked, on Windows a reparse point
// of another user's never followed), and the folder it ends in held until the
// place goes, so that it cannot be swapped meanwhile.
class Place {
public:
    explicit Place(const std::filesystem::path& file);
    // Removes every staged file that was not put in place, and the folders
    // made for them.
    ~Place();
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    const Found& found() const;

    // Writes `bytes` into a new file beside the settings file, under a name of
    // its own, readable by `readers` from its first byte, and flushes it to the
    // disk; the folders missing on the way are made first. The new file's path,
    // by which it can be read back. Throws KervisError with the reason
    // (reasonText), nothing of the file touched.
    std::filesystem::path stage(std::string_view bytes, Readers readers);

    // Puts the staged file `staged` in the settings file's place, by a rename
    // in its folder. Throws KervisError with the reason, the settings file as
    // it was.
    void commit(const std::filesystem::path& staged);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace settingswrite
