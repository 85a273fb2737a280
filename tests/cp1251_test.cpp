#include "common/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteRoundTripsThroughUnicode) {
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98)
            continue; // the one byte without a character
        const char32_t character = cp1251::toUnicode(static_cast<unsigned char>(byte));
        ASSERT_EQ(cp1251::fromUnicode(character), static_cast<unsigned char>(byte)) << byte;
    }
    EXPECT_EQ(cp1251::toUnicode(0x98), U'\uFFFD');
}

TEST(Cp1251, KnownLettersAndSigns) {
    struct Case {
        char32_t character;
        int byte;
    };
    const Case cases[] = {{U'А', 0xC0}, {U'я', 0xFF}, {U'Ё', 0xA8}, {U'ё', 0xB8}, {U'«', 0xAB},
                          {U'»', 0xBB}, {U'№', 0xB9}, {U'—', 0x97}, {U'€', 0x88}, {U'о', 0xEE}};
    for (const auto& c : cases)
        EXPECT_EQ(cp1251::fromUnicode(c.character), c.byte) << c.byte;
}

TEST(Cp1251, CharactersWithoutCodeAreRefused) {
    EXPECT_FALSE(cp1251::hasCode(U'₽'));
    EXPECT_FALSE(cp1251::hasCode(U'é'));
    EXPECT_FALSE(cp1251::hasCode(U'\U0001F600'));
    EXPECT_FALSE(cp1251::fromUtf8("цена 5 ₽").has_value());
    EXPECT_FALSE(cp1251::fromUtf8("\xD0").has_value()) << "a cut UTF-8 sequence";
}

TEST(Cp1251, Utf8ConvertsBothWays) {
    const auto bytes = cp1251::fromUtf8("Ёлка abc");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "\xA8\xEB\xEA\xE0 abc");
    EXPECT_EQ(cp1251::toUtf8(*bytes), "Ёлка abc");
}
