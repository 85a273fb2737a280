// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What a deployment sets in its settings file, read once at start-up.
struct DeploymentSettings {
    // Offers the curator side through keyboard shortcuts. On only for "true",
    // "1", "yes" or "on" in any case; any other value is named on standard
    // error and turns it off.
    bool curatorTools = false;
    // Argon2id hash strings of the curator check's secrets; empty when unset.
    std::string accessPrefixA;
    std::string accessPrefixB;
    std::string masterCode;
};

// The INI files of organisation "Kervistest", application "kervistest", and
// no other: the user's file, which stands over the system's key by key, then
// the system's.
DeploymentSettings readDeploymentSettings();
