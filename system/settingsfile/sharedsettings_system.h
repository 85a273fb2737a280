// SPDX-License-Identifier: MIT
#pragma once

// What the settings files need of the operating system: the owners that the
// rule of system/settingsfile/sharedsettings.h judges, and the protections of what
// the settings command writes. Each system has its form in a source of its
// own (sharedsettings_posix.cpp, sharedsettings_windows.cpp).

#include "system/settingsfile/sharedsettings.h"

#include <filesystem>

namespace sharedsettings {

// The account the process runs as (on Windows its token's user); no SID when
// the system does not say.
Account processAccount();

// Whether the process runs with the administrators' full rights: on Windows
// an elevated token, on POSIX the effective user root. False when the system
// does not say.
bool runsElevated();

// The owner of the folder or file at `path` itself: a link or junction in its
// place is judged by its own owner, never by its target's. NotKept on POSIX.
Ownership ownerOf(const std::filesystem::path& path);

// Makes `folder` the system's settings folder as the installer makes it:
// created when missing, owned by Administrators, Administrators and SYSTEM
// change it, every user only reads it, and nothing is inherited from the
// folder above (whose access list lets every user create files). Nothing on
// POSIX, where the command's file modes do it. Throws KervisError with the
// system's reason.
void secureSharedFolder(const std::filesystem::path& folder);

// Gives `file` to Administrators unless one of the machine's accounts owns it
// already, whatever owner the system's policy gives the files an
// administrator writes. Nothing on POSIX. Throws KervisError with the
// system's reason.
void giveToMachine(const std::filesystem::path& file);

} // namespace sharedsettings
