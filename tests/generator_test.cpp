// SPDX-License-Identifier: MIT
// The generator's rule, which the generator window and the curator's web page
// share: its lists and the number "Получить" gives for a choice of them.
#include "rules/access/generator.h"
#include "rules/common/kervistesterror.h"
#include "rules/common/typedtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a thrown KervisError into its message text, so one table can hold numbers and refusals
// side by side. The ',' passed here is the decimal separator, which shows only in exponent-form
// results.
std::string numberOrError(std::u16string_view nick, const generator::Choice& choice) {
    try {
        return generator::numberOf(nick, choice, ',');
    } catch (const KervisError& error) {
        return error.message();
    }
}

TEST(GeneratorTest, TheListsHoldTheirEntriesTopFirst) {
    EXPECT_EQ(generator::dayEntries().size(), 31u);
    EXPECT_EQ(generator::dayEntries().front(), "1");
    EXPECT_EQ(generator::dayEntries().back(), "31");
    EXPECT_EQ(generator::monthEntries().size(), 12u);
    EXPECT_EQ(generator::monthEntries().front(), "Январь");
    EXPECT_EQ(generator::monthEntries()[2], "Март");
    EXPECT_EQ(generator::monthEntries().back(), "Декабрь");
    EXPECT_EQ(generator::hourEntries().size(), 24u);
    EXPECT_EQ(generator::hourEntries().front(), "0");
    EXPECT_EQ(generator::hourEntries().back(), "23");
    EXPECT_EQ(generator::slotEntries(),
              (std::vector<std::string>{"00", "10", "20", "30", "40", "50"}));
}

// Each number is the nick's character codes written one after another, read as a value and
// multiplied by TimeSum, the four positions plus one. For "abc" at {9, 2, 12, 1}: 979899 ×
// (9+2+12+1+1 = 25) = 24497475. With every list at -1 the sum is -3, giving -2939697.
TEST(GeneratorTest, AChoiceOfPositionsGivesTheNumber) {
    const struct {
        const char* what;
        std::u16string nick;
        generator::Choice choice;
        const char* number;
    } cases[] = {
        {"abc on 10 March, 12:10: TimeSum 25", u"abc", {9, 2, 12, 1}, "24497475"},
        {"the window as opened: TimeSum 1", u"abc", {0, 0, 0, 0}, "979899"},
        {"31 December, 23:50: TimeSum 70", u"abc", {30, 11, 23, 5}, "68592930"},
        {"abcdef at TimeSum 2: the exponent form", u"abcdef", {0, 0, 0, 1}, "1,9597982002022E15"},
        {"abcdef at TimeSum 1: fifteen digits", u"abcdef", {0, 0, 0, 0}, "979899100101102"},
        {"2 March 10:20 gives TimeSum 16", u"abc", {1, 2, 10, 2}, "15678384"},
        {"and so does 1 March 11:20", u"abc", {0, 2, 11, 2}, "15678384"},
        {"a trailing space counts", u"abc ", {0, 0, 0, 0}, "97989932"},
        {"Ёлка", u"Ёлка", {0, 0, 0, 0}, "168235234224"},
        {"a byte-order mark in front is not part of the nick",
         u"\uFEFFabc",
         {0, 0, 0, 0},
         "979899"},
        {"lists without a choice stand at -1: TimeSum -3", u"abc", {-1, -1, -1, -1}, "-2939697"},
        {"an empty nick", u"", {0, 0, 0, 0}, "'' is not a valid floating point value"},
    };
    // A product of more than fifteen digits turns to exponent form. "abcdef" gives the fifteen
    // digits 979899100101102, which shown plain. Doubled, it has sixteen digits and shows as
    // 1,9597982002022E15.
    for (const auto& c : cases)
        EXPECT_EQ(numberOrError(c.nick, c.choice), c.number) << c.what;
}

// The locale's separator is used only when it is a single character with a one-byte code. Anything
// else falls back to ',': an empty separator, a two-character one, or one the code page lacks.
TEST(GeneratorTest, TheDecimalSeparatorIsTheLocalesWhereItHasOneByte) {
    EXPECT_EQ(typedtext::decimalSeparatorOf(u","), ',');
    EXPECT_EQ(typedtext::decimalSeparatorOf(u"."), '.');
    // The Arabic decimal separator has no Windows-1251 code.
    EXPECT_EQ(typedtext::decimalSeparatorOf(u"\u066B"), ',');
    EXPECT_EQ(typedtext::decimalSeparatorOf(u""), ',');
    EXPECT_EQ(typedtext::decimalSeparatorOf(u".."), ',');
}

} // namespace
