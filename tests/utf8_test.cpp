// SPDX-License-Identifier: MIT
#include "rules/common/utf8.h"
#include "system/windows/widetext.h"

#include <gtest/gtest.h>

namespace {

// A length of 0 means decode refused the bytes, and then the character is not checked.
struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t character; // when well-formed
    std::size_t length; // 0: refused
};

} // namespace

TEST(Utf8Decode, TakesWellFormedCharactersAndRefusesEverythingElse) {
    const DecodeCase cases[] = {
        {"ASCII", "A", U'A', 1},
        {"last one-byte", "\x7F", 0x7F, 1},
        {"first two-byte", "\xC2\x80", 0x80, 2},
        {"Cyrillic", "\xD0\x81", 0x401, 2},
        {"last two-byte", "\xDF\xBF", 0x7FF, 2},
        {"first three-byte", "\xE0\xA0\x80", 0x800, 3},
        {"below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"above the surrogates", "\xEE\x80\x80", 0xE000, 3},
        {"last three-byte", "\xEF\xBF\xBF", 0xFFFF, 3},
        {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
        {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong NUL", std::string("\xC0\x80", 2), 0, 0},
        {"overlong two-byte", "\xC1\xBF", 0, 0},
        {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
        {"first surrogate", "\xED\xA0\x80", 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead F5", "\xF5\x80\x80\x80", 0, 0},
        {"lead FF", "\xFF", 0, 0},
        {"stray continuation", "\x80", 0, 0},
        {"cut two-byte", "\xD0", 0, 0},
        {"cut four-byte", "\xF0\x90\x80", 0, 0},
        {"continuation missing", "\xE0\xA0\x41", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        const utf8::Decoded decoded = utf8::decode(c.bytes);
        EXPECT_EQ(decoded.length, c.length) << c.name;
        if (c.length != 0) {
            EXPECT_EQ(decoded.character, c.character) << c.name;
        }
        // isValid must agree with "decode took the whole text". For example, "\xD0\x81" takes 2 of
        // 2 bytes and is valid, "" takes 0 of 0 and is valid, and "\xF0\x90\x80" takes 0 of 3 and
        // is invalid.
        EXPECT_EQ(utf8::isValid(c.bytes), c.length == c.bytes.size()) << c.name;
    }
    // decode reads only the leading character: here it stops after two bytes, before the second
    // Cyrillic letter.
    const utf8::Decoded first = utf8::decode("\xD0\x81\xD0\x82");
    EXPECT_EQ(first.character, char32_t{0x401}) << "only the first character";
    EXPECT_EQ(first.length, 2u);
    EXPECT_FALSE(utf8::isValid("\xD0\x81\xFF")) << "a bad byte after a good character";
}

TEST(Utf8Encode, EveryScalarValueRoundTripsInTheShortestForm) {
    // Every scalar value is tried, 0 through 0x10FFFF with the 2,048 surrogates skipped. ASSERT
    // stops at the first failure, so a broken encoder reports one value instead of flooding the
    // output.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string bytes;
        utf8::append(bytes, c);
        // The shortest form grows at each boundary: U+007F takes 1 byte, U+07FF takes 2, U+0800
        // and U+FFFF take 3, and U+10000 takes 4.
        const std::size_t shortest = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ASSERT_EQ(bytes.size(), shortest) << std::hex << c;
        const utf8::Decoded decoded = utf8::decode(bytes);
        ASSERT_EQ(decoded.length, shortest) << std::hex << c;
        ASSERT_EQ(decoded.character, c) << std::hex << c;
    }
}

TEST(Utf8Encode, WhatUtf8CannotCarryBecomesTheReplacementCharacter) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so append writes U+FFFD, the bytes
    // EF BF BD.
    for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string bytes;
        utf8::append(bytes, c);
        EXPECT_EQ(bytes, "\xEF\xBF\xBD") << std::hex << c;
    }
}

TEST(Utf8Replacement, EachByteThatStartsNoCharacterShowsAsOneReplacement) {
    EXPECT_EQ(utf8::withReplacement("a\xD0\x81"
                                    "b"),
              "a\xD0\x81"
              "b");
    EXPECT_EQ(utf8::withReplacement("a\xFF"
                                    "b"),
              "a\xEF\xBF\xBD"
              "b");
    // Replacement is made byte by byte. C0 starts no valid character, and neither does the 80 left
    // after it, so the result is two replacements. In the same way, the three bytes of an encoded
    // surrogate become three replacements.
    EXPECT_EQ(utf8::withReplacement("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD")
        << "an overlong form is two stray bytes";
    EXPECT_EQ(utf8::withReplacement("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8::withReplacement("x\xD0"), "x\xEF\xBF\xBD") << "a cut character at the end";
}

TEST(Utf8CharacterCount, CountsCharactersNotBytes) {
    const struct {
        std::string_view text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"Tst-A7x", 7},
        // "Секретн": seven Cyrillic letters in fourteen bytes.
        {"\xD0\xA1\xD0\xB5\xD0\xBA\xD1\x80\xD0\xB5\xD1\x82\xD0\xBD", 7},
        {"a\xE2\x82\xAC"
         "b",
         3},
        {"\xF0\x9F\x99\x82", 1},
        // Bytes that start no character count one each, as they show.
        {"a\xFF"
         "b",
         3},
        {"\xC0\x80", 2},
        {"\xED\xA0\x80", 3},
        {"x\xD0", 2},
        // The same word in Windows-1251, as a console of that code page types it.
        {"\xD1\xE5\xEA\xF0\xE5\xF2\xED", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8::characterCount(c.text), c.characters) << c.text;
}

TEST(WideText, ConvertsBothWaysWhateverTheWidthOfWchar) {
    const std::string utf8Text = "tester \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xF0\x9F\x99\x82";
    const std::wstring wide = widetext::fromUtf8(utf8Text);
    // The smiley outside the basic plane takes two units where wchar_t is 16 bits.
    EXPECT_EQ(wide.size(), sizeof(wchar_t) == 2 ? 14u : 13u);
    // Index 7 is the first unit after "tester ", the letter Ё, U+0401.
    EXPECT_EQ(wide[7], static_cast<wchar_t>(0x401));
    EXPECT_EQ(widetext::toUtf8(wide), utf8Text);
    // The invalid byte FF becomes one U+FFFD rather than being dropped.
    EXPECT_EQ(widetext::fromUtf8("a\xFF"), std::wstring(L"a\xFFFD"));
}

TEST(WideText, ALoneSurrogateOfAFileNameBecomesTheReplacementCharacter) {
    // A lone surrogate can only arise where wchar_t holds UTF-16 units.
    if (sizeof(wchar_t) != 2)
        GTEST_SKIP() << "wchar_t holds code points here";
    std::wstring lone = L"ab";
    lone.insert(lone.begin() + 1, static_cast<wchar_t>(0xD800));
    EXPECT_EQ(widetext::toUtf8(lone), "a\xEF\xBF\xBD"
                                      "b");
    std::wstring reversed;
    reversed += static_cast<wchar_t>(0xDC00);
    reversed += static_cast<wchar_t>(0xD800);
    // A trail followed by a lead is no pair, so each unit becomes its own replacement.
    EXPECT_EQ(widetext::toUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
