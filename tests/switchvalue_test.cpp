// SPDX-License-Identifier: MIT
#include "rules/common/switchvalue.h"

#include <gtest/gtest.h>
#include <string>

// switchValue gives true or false only for an exact word from either list, ignoring letter case;
// the empty string counts as false. Anything else gives nullopt, including surrounding spaces, a
// trailing newline or an embedded null.
TEST(SwitchValue, OnlyTheWordsOfEitherListSwitch) {
    struct Case {
        std::string text;
        std::optional<bool> value;
    };
    // std::string("on\0", 3) keeps the null as a third character. Built from a C string, the text
    // would stop at the null and read "on".
    const Case cases[] = {
        {"true", true},
        {"1", true},
        {"yes", true},
        {"on", true},
        {"TRUE", true},
        {"Yes", true},
        {"oN", true},
        {"tRuE", true},
        {"false", false},
        {"0", false},
        {"no", false},
        {"off", false},
        {"", false},
        {"FALSE", false},
        {"No", false},
        {"OFF", false},
        // Neither: the caller turns the tools off and says so.
        {"disabled", std::nullopt},
        {"enabled", std::nullopt},
        {"2", std::nullopt},
        {"-1", std::nullopt},
        {"y", std::nullopt},
        {"n", std::nullopt},
        {" yes", std::nullopt},
        {"no ", std::nullopt},
        {"yes, please", std::nullopt},
        {"ДА", std::nullopt},
        {"1.0", std::nullopt},
        {"on\n", std::nullopt},
        {std::string("on\0", 3), std::nullopt},
    };
    // The text is quoted in the message, so the empty and whitespace cases can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(switchValue(c.text), c.value) << '"' << c.text << '"';
}
