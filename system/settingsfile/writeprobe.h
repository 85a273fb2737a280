// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Why a settings file could not be written. QSettings says no more than that
// the write failed, an "access error" even when the disk is full; a trial
// write of the same size into the same folder gets the system's own answer
// (system/settingsfile/writeprobe_system.h), and this names it.
namespace writeprobe {

struct Outcome {
    enum class Kind {
        // The trial went through: the failure was not the folder's.
        Written,
        // No room left on the disk, or the user's quota is spent.
        NoSpace,
        // The user may not create files there.
        NoAccess,
        // The file system is mounted read-only, or the medium is write-protected.
        ReadOnly,
        // The folder is not there, or a part of its path is no folder.
        NoFolder,
        // Anything else; `systemText` holds the system's words.
        Other,
    };
    Kind kind = Kind::Written;
    std::string systemText;
};

// The reason in the settings command's words, as it follows "не удалось
// записать файл ...: "; empty for Written.
std::string reasonText(const Outcome& outcome);

} // namespace writeprobe
