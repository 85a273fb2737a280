// SPDX-License-Identifier: MIT
// The page file's bytes, the HTML a view shows for them and the names of the
// pages.
#include "rules/page/pagename.h"
#include "rules/page/pagetext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PageTextTest, EveryLineEndsInCrLfAndNothingElseIsWritten) {
    const struct {
        std::vector<std::string> lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"Все ответы верны 0_о ??? <br><br>"}, "Все ответы верны 0_о ??? <br><br>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageFileBytes(c.lines), c.bytes);
}

TEST(PageTextTest, TheHtmlIsTheBytesReadAsWindows1251) {
    EXPECT_EQ(pageHtml(""), "");
    EXPECT_EQ(pageHtml("a\r\n\xC6\xA8\xB8\r\n"), "a\r\nЖЁё\r\n");
    // 0x98 is no character of Windows-1251.
    EXPECT_EQ(pageHtml("\x98"), "\xEF\xBF\xBD");
}

TEST(PageTextTest, ThePagesAreNamedByWhatTheyShow) {
    EXPECT_EQ(pageName(PageKind::Introduction), "Инструкция");
    EXPECT_EQ(pageName(PageKind::Question, 6, 75), "Вопрос 6 из 75");
    EXPECT_EQ(pageName(PageKind::Result), "Результат");
}
