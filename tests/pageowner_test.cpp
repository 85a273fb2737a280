// SPDX-License-Identifier: MIT
// Whose a tester.html is on Windows, from the SIDs that Windows keeps: the
// decision alone, on every system, since Wine gives every file the one user
// it runs as and keeps no owner that is set.
#include "system/pagefile/pageowner.h"

#include <gtest/gtest.h>

#include <string>

TEST(PageOwnerTest, AFileIsTheUsersWhenHisTokenCouldHaveMadeIt) {
    const std::string ivan = "S-1-5-21-1004336348-1177238915-682003330-1001";
    const std::string maria = "S-1-5-21-1004336348-1177238915-682003330-1002";
    const std::string administrators = "S-1-5-32-544";
    const pageowner::TokenIdentity user{ivan, ivan, false};
    const pageowner::TokenIdentity elevated{ivan, administrators, true};
    const pageowner::TokenIdentity notElevated{ivan, ivan, true};
    struct Case {
        const char* what;
        std::string owner;
        pageowner::TokenIdentity token;
        bool own;
    };
    const Case cases[] = {
        {"the user's file", ivan, user, true},
        {"another user's", maria, user, false},
        {"Administrators' file, the user no administrator", administrators, user, false},
        {"made elevated, read elevated", administrators, elevated, true},
        {"made elevated, read by the same administrator not elevated", administrators, notElevated,
         true},
        {"another user's, read elevated", maria, elevated, false},
        {"SYSTEM's", "S-1-5-18", elevated, false},
        {"Users'", "S-1-5-32-545", user, false},
        {"an owner that could not be read", "", user, false},
        {"an owner that could not be read, and a token without SIDs", "", {"", "", false}, false},
        // SIDs are compared whole.
        {"a SID that begins like the user's", ivan + "0", user, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageowner::isUsersOwn(c.owner, c.token), c.own) << c.what;
}
