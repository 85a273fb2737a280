// SPDX-License-Identifier: MIT
// Whether others may make names in a folder, from what each system says of
// it: the rule of both systems, on every system.
#include "system/pagefile/sharedfolder.h"

#include <gtest/gtest.h>

namespace {

// The uid of the running user in the POSIX cases; 1001 is another user's.
constexpr unsigned long kUser = 1000;

// Shared when the folder's owner is neither the user nor uid 0, or when its mode lets group or
// others write. Traced: 0775 sets the group's write bit 020, so the folder is shared. 01777 owned
// by 0 sets the write bit for others, so it is shared too. 0755 owned by 0 is not shared. An owner
// of 1001 makes the folder shared even at 0555.
TEST(SharedFolder, OnPosixTheOwnerAndTheModeSay) {
    struct Case {
        const char* what;
        unsigned long owner;
        unsigned long mode;
        bool shared;
    };
    const Case cases[] = {
        {"the user's, only the user writes", kUser, 0755, false},
        {"the user's, private", kUser, 0700, false},
        {"the system's, only root writes", 0, 0755, false},
        {"its group writes", kUser, 0775, true},
        {"everyone writes", kUser, 0777, true},
        {"sticky, as /tmp", 0, 01777, true},
        {"another user's, whatever its mode", 1001, 0755, true},
        {"another user's, read-only to them too", 1001, 0555, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharedfolder::othersMayMakeNames(c.owner, c.mode, kUser), c.shared) << c.what;
}

TEST(SharedFolder, OnWindowsTheOwnerAndTheAccessListSay) {
    const std::string user = "S-1-5-21-1-2-3-1001";
    const std::string other = "S-1-5-21-1-2-3-1002";
    const std::string administrators = "S-1-5-32-544";
    const std::string system = "S-1-5-18";
    const std::string users = "S-1-5-32-545";
    const std::string everyone = "S-1-1-0";
    const std::string creatorOwner = "S-1-3-0";
    // The token of a user who is their own default owner and not elevated.
    pageowner::TokenIdentity token;
    token.user = user;
    token.defaultOwner = user;
    // FILE_ADD_FILE, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, GENERIC_ALL,
    // WRITE_DAC.
    constexpr unsigned long kAddFile = 0x0002;
    constexpr unsigned long kReadAndRun = 0x001200a9;
    constexpr unsigned long kAll = 0x10000000;
    constexpr unsigned long kWriteAccessList = 0x00040000;
    using Allowed = sharedfolder::AccessList::Allowed;
    // A profile folder: the user, the administrators and the system.
    const std::vector<Allowed> profile = {{user, kAll}, {administrators, kAll}, {system, kAll}};
    struct Case {
        const char* what;
        sharedfolder::AccessList list;
        bool shared;
    };
    // Shared when the owner is not the token's, when no list is given, or when no owner is told.
    // It is also shared when an entry lets someone other than the user, administrators or system
    // add files, do anything, or change the list. An entry whose third field is true is not
    // counted. An entry for the creator-owner is not counted either.
    const Case cases[] = {
        {"the user's profile", {user, profile, false}, false},
        {"the installation folder: users read and run",
         {administrators, {{administrators, kAll}, {system, kAll}, {users, kReadAndRun}}, false},
         false},
        {"everyone may add files", {user, {{user, kAll}, {everyone, kAddFile}}, false}, true},
        {"users may change its access list",
         {user, {{user, kAll}, {users, kWriteAccessList}}, false},
         true},
        {"another user may do anything", {user, {{user, kAll}, {other, kAll}}, false}, true},
        {"owned by another user", {other, profile, false}, true},
        {"an entry only for what it holds",
         {user, {{user, kAll}, {everyone, kAll, true}}, false},
         false},
        {"whoever creates a file owns it",
         {user, {{user, kAll}, {creatorOwner, kAll}}, false},
         false},
        {"no access list at all", {user, {}, true}, true},
        {"no owner told", {"", profile, false}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharedfolder::othersMayMakeNames(c.list, token), c.shared) << c.what;

    // An administrator's elevated token owns what Administrators own.
    pageowner::TokenIdentity elevated = token;
    elevated.defaultOwner = administrators;
    elevated.administrator = true;
    // A folder owned by Administrators is the elevated token's own, so the profile list makes it
    // not shared.
    EXPECT_FALSE(sharedfolder::othersMayMakeNames({administrators, profile, false}, elevated));
}

} // namespace
