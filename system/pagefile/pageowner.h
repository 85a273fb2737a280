// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether a file or link named tester.html is the user's own on Windows, as
// the page file's rule needs it: the POSIX form follows a link and writes or
// shows a file only when the user owns it, and so does the Windows form,
// from the SIDs that Windows keeps (system/pagefile/pagefile_windows.cpp reads them).
namespace pageowner {

// The SIDs of the process's token that make what they own the user's.
struct TokenIdentity {
    // The token's user.
    std::string user;
    // The owner it gives what it creates: Administrators when elevated.
    std::string defaultOwner;
    // Whether Administrators is among its groups, in use or for deny only, as
    // in an administrator's token that is not elevated: what the user made
    // elevated belongs to Administrators.
    bool administrator = false;
};

bool isUsersOwn(const std::string& ownerSid, const TokenIdentity& token);

} // namespace pageowner
