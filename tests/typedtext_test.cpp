// SPDX-License-Identifier: MIT
// The one reading of typed and pasted text: what each kind of character
// becomes in Windows-1251.
#include "rules/common/typedtext.h"

#include "rules/common/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: a label printed when the row fails, the UTF-16 text as typed or pasted,
// and the exact bytes toCp1251 must return with its default replacement, which these rows show to
// be '?'.
struct TypedCase {
    const char* what;
    std::u16string typed;
    std::string cp1251;
};

const TypedCase kCases[] = {
    {"ASCII", u"1011A3 5A4", "1011A3 5A4"},
    {"Cyrillic letters, Ё and ё", u"АяЁё", "\xC0\xFF\xA8\xB8"},
    {"the no-break space and the euro sign have codes", u"\u00A0\u20AC", "\xA0\x88"},
    {"a byte-order mark in front", u"\uFEFF1011", "1011"},
    {"zero-width characters inside", u"10\u200B1\u200C1\u200D1\u2060", "10111"},
    {"direction marks and isolates", u"\u200E1\u200F0\u202A1\u202E1\u2066\u2069\u061C", "1011"},
    {"a variation selector and the Mongolian vowel separator", u"1\uFE0F0\u180E", "10"},
    {"a character without a code", u"1\u4E2D1", "1?1"},
    {"a character beyond the basic plane is one character",
     u"1\U0001F600"
     "1",
     "1?1"},
    {"a lone lead surrogate takes nothing after it",
     u"\xD83D"
     "1011",
     "?1011"},
    {"a lone trail surrogate",
     u"10\xDE00"
     "11",
     "10?11"},
    {"a lead surrogate at the end", u"1011\xD83D", "1011?"},
    {"two lead surrogates, then a pair", u"\xD83D\xD83D\xDE00", "??"},
    {"0x98 has no character: U+FFFD has no code", u"\uFFFD", "?"},
    {"the soft hyphen has a code and is kept", u"1\u00AD1",
     "1\xAD"
     "1"},
    {"empty", u"", ""},
};

TEST(TypedTextTest, EachCharacterBecomesItsCodeOrIsDroppedOrReplaced) {
    for (const TypedCase& c : kCases)
        EXPECT_EQ(typedtext::toCp1251(c.typed), c.cp1251) << c.what;
}

// The second argument takes the place of '?': U+4E2D and the lone U+D800 each become one zero
// byte, while the byte-order mark is still dropped, so the result is "a", two NULs and "b". The
// explicit length of 4 keeps the embedded NULs in the expected string.
TEST(TypedTextTest, TheReplacementIsTheCallers) {
    EXPECT_EQ(typedtext::toCp1251(u"a\u4E2D\xD800\uFEFFb", '\0'), std::string("a\0\0b", 4));
}

TEST(TypedTextTest, EveryInvisibleCharacterIsOneWithoutACode) {
    // Dropping a character that has a code would change what a person typed.
    for (const typedtext::CharacterRange& range : typedtext::kInvisibleCharacters) {
        // A reversed range would make the inner loop run no times and check nothing, so the order
        // is asserted first.
        ASSERT_LE(range.first, range.last);
        for (char32_t character = range.first; character <= range.last; ++character) {
            EXPECT_TRUE(typedtext::isInvisible(character)) << std::hex << character;
            // Only a character without a Windows-1251 code may be dropped as invisible.
            EXPECT_FALSE(cp1251::hasCode(character)) << std::hex << character;
        }
    }
    // The soft hyphen and the space both have codes, so they must be kept and not counted as
    // invisible.
    EXPECT_FALSE(typedtext::isInvisible(0x00AD));
    EXPECT_FALSE(typedtext::isInvisible(U' '));
}

TEST(TypedTextTest, Cp1251TextIsTextWhoseEveryCharacterHasACode) {
    // Empty text passes, and so does a NUL unit. A byte-order mark fails here even though toCp1251
    // drops it without a replacement.
    EXPECT_TRUE(typedtext::isCp1251Text(u""));
    EXPECT_TRUE(typedtext::isCp1251Text(u"abc Ёлка \u20AC\u00A0"));
    EXPECT_TRUE(typedtext::isCp1251Text(std::u16string(1, u'\0')));
    EXPECT_FALSE(typedtext::isCp1251Text(u"abc\u4E2D"));
    EXPECT_FALSE(typedtext::isCp1251Text(u"\uFEFFabc")) << "an invisible character has no code";
    EXPECT_FALSE(typedtext::isCp1251Text(u"a\U0001F600"));
    EXPECT_FALSE(typedtext::isCp1251Text(u"a\xD800"));
}

} // namespace
