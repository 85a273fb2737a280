// SPDX-License-Identifier: MIT
#include "pageowner.h"

#include "system/windows/windowsaccounts.h"

namespace pageowner {

// An empty SID is never the user's own.
bool isUsersOwn(const std::string& ownerSid, const TokenIdentity& token) {
    if (ownerSid.empty())
        return false;
    // Administrators counts only when the token holds that group.
    return ownerSid == token.user || ownerSid == token.defaultOwner ||
           (token.administrator && ownerSid == windowsaccounts::kAdministrators);
}

} // namespace pageowner
