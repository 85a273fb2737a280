// SPDX-License-Identifier: MIT
#include "windowsowner.h"

#include "system/pagefile/sharedfolder.h"
#include "system/windows/windowsaccounts.h"
#include "system/windows/windowshandle.h"
#include "system/windows/windowstoken.h"

#include <string>
#include <vector>

#include <aclapi.h>

namespace windowsowner {

namespace {

// Reads the token's user, default owner and groups; if any of the three cannot be read, there is
// no identity and nothing counts as the user's.
std::optional<pageowner::TokenIdentity> readTokenIdentity() {
    const windowstoken::TokenInformation user = windowstoken::information(TokenUser);
    const windowstoken::TokenInformation owner = windowstoken::information(TokenOwner);
    const windowstoken::TokenInformation groups = windowstoken::information(TokenGroups);
    if (user.empty() || owner.empty() || groups.empty())
        return std::nullopt;
    pageowner::TokenIdentity identity;
    identity.user = windowstoken::sidText(user.as<TOKEN_USER>().User.Sid);
    identity.defaultOwner = windowstoken::sidText(owner.as<TOKEN_OWNER>().Owner);
    const auto& list = groups.as<TOKEN_GROUPS>();
    // Groups are matched by SID text alone, not by their attributes, so a deny-only Administrators
    // group in an unelevated administrator's token also sets the flag.
    for (DWORD i = 0; i < list.GroupCount; ++i) {
        if (windowstoken::sidText(list.Groups[i].Sid) == windowsaccounts::kAdministrators)
            identity.administrator = true;
    }
    return identity;
}

} // namespace

const std::optional<pageowner::TokenIdentity>& tokenIdentity() {
    // Read on the first call only; every later call returns the same result, a failed read
    // included.
    static const std::optional<pageowner::TokenIdentity> identity = readTokenIdentity();
    return identity;
}

bool isTheUsersOwn(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only the owner is asked for; it points into the descriptor that GetSecurityInfo allocates,
    // so that descriptor is freed after the owner is turned into text.
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const windowshandle::LocalMemory freed(descriptor);
    // A missing owner or an unreadable token means the object is not the user's own.
    return owner != nullptr && tokenIdentity() &&
           pageowner::isUsersOwn(windowstoken::sidText(owner), *tokenIdentity());
}

bool othersMayMakeNames(const std::filesystem::path& folder) {
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = folder.native();
    // Without the token, or without the folder's owner and access list, others are taken to be
    // able to make names.
    if (!tokenIdentity() ||
        ::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    const windowshandle::LocalMemory freed(descriptor);
    sharedfolder::AccessList list;
    list.owner = owner != nullptr ? windowstoken::sidText(owner) : std::string();
    // No list at all lets everyone do anything.
    list.unrestricted = access == nullptr;
    // Only allowing entries are kept; denying entries, and entries that GetAce cannot fetch, are
    // skipped.
    for (DWORD i = 0; access != nullptr && i < access->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(access, i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // The entry's SID starts at SidStart; an inherit-only entry applies only to what the
        // folder holds.
        list.allowed.push_back({windowstoken::sidText(const_cast<DWORD*>(&allowed->SidStart)),
                                allowed->Mask, (header->AceFlags & INHERIT_ONLY_ACE) != 0});
    }
    return sharedfolder::othersMayMakeNames(list, *tokenIdentity());
}

} // namespace windowsowner
