// SPDX-License-Identifier: MIT
#pragma once

#include "system/pagefile/pageowner.h"

#include <string>
#include <vector>

// Whether users other than the user may make names in a folder: a name there,
// a link or a second name of a file, may then be theirs. Decided from what
// the system says of the folder, which the _posix and _windows sources ask.
namespace sharedfolder {

// On POSIX, from the folder's owner and mode: its owner may always make names
// in it, unless that is the user or the system (root), and so may its group
// and everyone else where the mode lets them write, sticky or not.
bool othersMayMakeNames(unsigned long owner, unsigned long mode, unsigned long user);

// A Windows folder's owner and the entries of its access list that allow.
struct AccessList {
    struct Allowed {
        std::string sid;
        unsigned long mask = 0;
        // An entry only for what the folder holds, not for the folder itself.
        bool inheritOnly = false;
    };
    std::string owner;
    std::vector<Allowed> allowed;
    // No access list at all: everyone may do anything.
    bool unrestricted = false;
};

// On Windows, from the folder's owner and access list: an owner who is
// neither the user nor the machine's (Administrators, SYSTEM, TrustedInstaller),
// who may always change the list, or an entry that lets anyone else add a file
// or a folder, or change the list or the owner. A denying entry is not
// weighed: it may stand after the one that allows.
bool othersMayMakeNames(const AccessList& list, const pageowner::TokenIdentity& token);

} // namespace sharedfolder
