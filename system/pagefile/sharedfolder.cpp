// SPDX-License-Identifier: MIT
#include "sharedfolder.h"

#include "system/windows/windowsaccounts.h"

namespace sharedfolder {

namespace {

// S_IWGRP and S_IWOTH, the same on every POSIX system.
constexpr unsigned long kGroupOrOthersWrite = 0022;
constexpr unsigned long kRoot = 0;

// FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY, WRITE_DAC, WRITE_OWNER, GENERIC_ALL
// and GENERIC_WRITE, as Windows numbers them.
constexpr unsigned long kMakesNames =
    0x0002 | 0x0004 | 0x00040000 | 0x00080000 | 0x10000000 | 0x40000000;

constexpr const char kTrustedInstaller[] =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// CREATOR OWNER and OWNER RIGHTS: whoever owns the folder or what is made in
// it, which the owner's own test has judged.
constexpr const char kCreatorOwner[] = "S-1-3-0";
constexpr const char kOwnerRights[] = "S-1-3-4";

bool isMachines(const std::string& sid) {
    return sid == windowsaccounts::kAdministrators || sid == windowsaccounts::kLocalSystem ||
           sid == kTrustedInstaller;
}

} // namespace

bool othersMayMakeNames(unsigned long owner, unsigned long mode, unsigned long user) {
    return (owner != user && owner != kRoot) || (mode & kGroupOrOthersWrite) != 0;
}

bool othersMayMakeNames(const AccessList& list, const pageowner::TokenIdentity& token) {
    const auto isOthers = [&](const std::string& sid) {
        return !isMachines(sid) && !pageowner::isUsersOwn(sid, token);
    };
    if (list.unrestricted || list.owner.empty() || isOthers(list.owner))
        return true;
    for (const AccessList::Allowed& entry : list.allowed) {
        const bool owners = entry.sid == kCreatorOwner || entry.sid == kOwnerRights;
        if (!entry.inheritOnly && !owners && (entry.mask & kMakesNames) != 0 && isOthers(entry.sid))
            return true;
    }
    return false;
}

} // namespace sharedfolder
