// SPDX-License-Identifier: MIT
// The curator's tools in a browser: the analysis as the desktop's "Проверить"
// gives it, and the generator's number, errors included, as its window gives
// them.
#include "web/browsercurator.h"

#include "rules/page/pagetext.h"
#include "tests/pastedcodes.h"

#include <gtest/gtest.h>

namespace {

TEST(BrowserCuratorTest, TheGeneratorGivesTheWindowsNumbersAndErrors) {
    const BrowserCurator curator(u",");
    const struct {
        std::u16string nick;
        int day, month, hour, slot;
        const char* number;
        const char* error;
    } cases[] = {
        {u"abc", 9, 2, 12, 1, "24497475", ""},
        {u"abc", 4, 2, 9, 0, "15678384", ""},
        {u"abcdef", 0, 0, 0, 1, "1,9597982002022E15", ""},
        {u"", 0, 0, 0, 0, "", "'' is not a valid floating point value."},
        // 1,643 "d" and two spaces: a code text of 4,933 digits still in the
        // range at TimeSum 1, beyond it at TimeSum 2.
        {std::u16string(1643, u'd') + u"  ", 0, 0, 0, 0, "1,001001001001E4932", ""},
        {std::u16string(1643, u'd') + u"  ", 0, 0, 0, 1, "", "Floating point overflow."},
    };
    for (const auto& c : cases) {
        const NumberShown shown = curator.number(c.nick, c.day, c.month, c.hour, c.slot);
        EXPECT_EQ(shown.number, c.number);
        EXPECT_EQ(shown.error, c.error);
    }
    // The separator of the user's language; one without a single-byte form is ",".
    EXPECT_EQ(BrowserCurator(u".").number(u"abcdef", 0, 0, 0, 1).number, "1.9597982002022E15");
    EXPECT_EQ(BrowserCurator(u"\u066B").number(u"abcdef", 0, 0, 0, 1).number, "1,9597982002022E15");
    // One beyond ASCII reaches the page as UTF-8, not as its Windows-1251 byte.
    EXPECT_EQ(BrowserCurator(u"\u00B7").number(u"abcdef", 0, 0, 0, 1).number,
              "1\u00B79597982002022E15");
}

TEST(BrowserCuratorTest, TheNickTakesOnlyTextWithWindows1251Codes) {
    EXPECT_TRUE(BrowserCurator::isNickText(u"Ёлка abc"));
    EXPECT_FALSE(BrowserCurator::isNickText(u"abc\u4E2D"));
    EXPECT_FALSE(BrowserCurator::isNickText(u"\uFEFFabc"));
}

TEST(BrowserCuratorTest, TheListsAreTheGeneratorWindows) {
    EXPECT_EQ(BrowserCurator::dayEntries().size(), 31u);
    EXPECT_EQ(BrowserCurator::monthEntries().front(), "Январь");
    EXPECT_EQ(BrowserCurator::hourEntries().back(), "23");
    EXPECT_EQ(BrowserCurator::slotEntries().back(), "50");
}

class BrowserCuratorAnalysis : public ::testing::TestWithParam<PastedCode> {};

// The table of pasted codes, as the rules and the desktop window show it.
TEST_P(BrowserCuratorAnalysis, ShowsTheTablesCountErrorAndPage) {
    BrowserCurator curator(u",");
    const AnalysisShown shown = curator.analyse(GetParam().input);
    EXPECT_EQ(shown.correctCount, GetParam().count);
    EXPECT_EQ(shown.error, GetParam().error);
    EXPECT_EQ(shown.page, pageHtml(pageFileBytes(GetParam().page)));
    EXPECT_EQ(shown.pageName, "Результат");
}

INSTANTIATE_TEST_SUITE_P(Table, BrowserCuratorAnalysis, ::testing::ValuesIn(pastedCodes()),
                         [](const ::testing::TestParamInfo<PastedCode>& info) {
                             return testNameOf(info.param);
                         });

} // namespace
