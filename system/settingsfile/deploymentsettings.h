// SPDX-License-Identifier: MIT
#pragma once

#include "system/settingsfile/sharedsettings_system.h"

#include <filesystem>
#include <functional>
#include <string>

// What a deployment sets in its settings file, read once at start-up.
struct DeploymentSettings {
    // Offers the curator side through keyboard shortcuts. On only for "true",
    // "1", "yes" or "on" in any case; any other value is named on standard
    // error and turns it off.
    bool curatorTools = false;
    // Argon2id hash strings of the curator check's secrets, as written, in
    // quotes or not; empty when unset. A value that is not a hash string of
    // the settings command's is named on standard error, and never matches.
    std::string accessPrefixA;
    std::string accessPrefixB;
    std::string masterCode;
};

// Who owns a folder or file, as the system says; tests stand in for it.
using OwnerReader = std::function<sharedsettings::Ownership(const std::filesystem::path&)>;

// The INI files of organisation "Kervistest", application "kervistest", and
// no other: the user's file, which stands over the system's key by key, then
// the system's. The system's file is passed over when it or its folder
// belongs to anyone but Administrators, SYSTEM or the user (see
// system/settingsfile/sharedsettings.h), with one line on standard error.
DeploymentSettings readDeploymentSettings(const OwnerReader& ownerOf = sharedsettings::ownerOf);
