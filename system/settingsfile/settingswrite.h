// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// How the settings command writes a settings file, as a careful system
// program writes one: only a regular file or a new one, never through a link
// that another user could have made, and only by a rename of a new file in
// the file's own folder, so that a failure anywhere leaves the file as it was.
// What the system answers is read in system/settingsfile/settingswrite_system.h;
// this names it in the command's words.
namespace settingswrite {

// Why the system refused a step of the write.
struct Failure {
    enum class Kind {
        // No room left on the disk, or the user's quota is spent.
        NoSpace,
        // The user may not create or replace files there.
        NoAccess,
        // The file system is mounted read-only, or the medium is write-protected.
        ReadOnly,
        // A folder on the way is not there, or is no folder.
        NoFolder,
        // Past the process's file-size limit (ulimit -f).
        TooLarge,
        // Anything else; `systemText` holds the system's words.
        Other,
    };
    Kind kind = Kind::Other;
    std::string systemText;
};

// What stands under the settings file's name before anything is touched.
struct Found {
    enum class Kind {
        // Nothing yet: the file is to be made, and any folders missing on the
        // way.
        Missing,
        // A regular file, whose bytes are `bytes`.
        File,
        // Not a file to replace: refused.
        Folder,
        Device,
        Fifo,
        Socket,
        // A link on the way that another user could have made, named by
        // `name`: not followed, and refused.
        OthersLink,
        // The look itself failed, as `failure` says.
        Failed,
    };
    Kind kind = Kind::Missing;
    std::string bytes;
    std::string name;
    Failure failure;
};

// The reason in the command's words, as it follows "не удалось записать файл
// ...: ".
std::string reasonText(const Failure& failure);

// Why the command does not write where `found` stands, in the same words; nothing
// when it may.
std::optional<std::string> refusal(const Found& found);

} // namespace settingswrite
