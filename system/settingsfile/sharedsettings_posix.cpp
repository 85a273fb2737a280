// SPDX-License-Identifier: MIT
// The system's settings file on a POSIX system: only root may write
// /etc/xdg/Kervistest, so its permissions guard the file, and the settings
// command's file modes (system/settingsfile/settingswrite_system.h) make what
// it writes readable by every user.
#include "sharedsettings_system.h"

#include <pwd.h>
#include <string>
#include <unistd.h>

namespace sharedsettings {

Account processAccount() {
    const uid_t user = ::geteuid();
    const struct passwd* entry = ::getpwuid(user);
    return {std::to_string(user), entry != nullptr ? entry->pw_name : ""};
}

bool runsElevated() {
    return ::geteuid() == 0;
}

Ownership ownerOf(const std::filesystem::path&) {
    return {};
}

void secureSharedFolder(const std::filesystem::path&) {}

void giveToMachine(const std::filesystem::path&) {}

} // namespace sharedsettings
