// SPDX-License-Identifier: MIT
#include "rules/common/cp1251.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <iconv.h>
#endif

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
    // An overlong form would smuggle a character past a check of the bytes:
    // C0 BC is "<" in disguise.
    EXPECT_FALSE(cp1251::fromUtf8("\xC0\xBC").has_value()) << "an overlong form";
    EXPECT_FALSE(cp1251::fromUtf8("\xE0\x81\x81").has_value()) << "an overlong A";
}

TEST(Cp1251, Utf8ConvertsBothWays) {
    const auto bytes = cp1251::fromUtf8("Ёлка abc");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "\xA8\xEB\xEA\xE0 abc");
    EXPECT_EQ(cp1251::toUtf8(*bytes), "Ёлка abc");
}

// The whole table pinned against the C library's own converter, so a wrong or
// swapped entry cannot hide behind the letters the other tests happen to use.
// glibc carries CP1251 in its iconv; MinGW's C library has no iconv at all, so
// the cross-built suite skips these.
#if defined(__GLIBC__)

namespace {

// One of glibc's iconv converters, opened once for many conversions.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (isOpen())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open's own failure value is (iconv_t)-1.
    bool isOpen() const {
        return handle_ != reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)
    }

    // The converted text; nothing when iconv refuses the input.
    std::optional<std::string> convert(std::string input) const {
        if (!isOpen()) {
            ADD_FAILURE() << "iconv has no such converter";
            return std::nullopt;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        std::string output(input.size() * 4 + 4, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        // A result above 0 counts characters replaced on the way; a plain CP1251
        // converter makes none, but such a result is no conversion either.
        const std::size_t replaced = iconv(handle_, &in, &inLeft, &out, &outLeft);
        if (replaced == static_cast<std::size_t>(-1)) {
            EXPECT_EQ(errno, EILSEQ) << "iconv failed otherwise than on a character";
            return std::nullopt;
        }
        if (replaced != 0)
            return std::nullopt;
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t handle_;
};

std::string utf32(char32_t character) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((character >> shift) & 0xFF);
    return bytes;
}

char32_t fromUtf32(const std::string& bytes) {
    char32_t character = 0;
    for (const char byte : bytes)
        character = (character << 8) | static_cast<unsigned char>(byte);
    return character;
}

// Without the converters the pin would be gone, so that fails rather than skips.
class Cp1251AgainstIconv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(decoder_.isOpen() && encoder_.isOpen()) << "glibc has no CP1251 converter";
    }

    // iconv's byte for a character; nothing when it has none.
    std::optional<unsigned char> encode(char32_t character) const {
        const auto bytes = encoder_.convert(utf32(character));
        if (!bytes)
            return std::nullopt;
        EXPECT_EQ(bytes->size(), 1u) << std::hex << "U+" << static_cast<unsigned>(character);
        return static_cast<unsigned char>((*bytes)[0]);
    }

    const Converter decoder_{"UTF-32BE", "CP1251"};
    const Converter encoder_{"CP1251", "UTF-32BE"};
};

TEST_F(Cp1251AgainstIconv, EveryByteDecodesAsTheCLibraryDecodesIt) {
    std::vector<int> refused;
    for (int byte = 0; byte < 256; ++byte) {
        const auto decoded = decoder_.convert(std::string(1, static_cast<char>(byte)));
        const char32_t ours = cp1251::toUnicode(static_cast<unsigned char>(byte));
        if (!decoded) {
            refused.push_back(byte);
            EXPECT_EQ(ours, U'\uFFFD') << "byte " << byte << " has no character";
            continue;
        }
        ASSERT_EQ(decoded->size(), 4u) << "byte " << byte;
        EXPECT_EQ(ours, fromUtf32(*decoded)) << "byte " << byte;
        EXPECT_EQ(cp1251::fromUnicode(fromUtf32(*decoded)), byte) << "byte " << byte;
    }
    EXPECT_EQ(refused, std::vector<int>{0x98});
}

// Every character of the Basic Multilingual Plane, surrogates included: those
// iconv writes as a byte must give that byte, those it refuses must be refused.
TEST_F(Cp1251AgainstIconv, EveryBmpCharacterEncodesAsTheCLibraryEncodesIt) {
    std::vector<char32_t> mismatched;
    int encodable = 0;
    for (char32_t character = 0; character <= 0xFFFF; ++character) {
        const auto theirs = encode(character);
        const auto ours = cp1251::fromUnicode(character);
        if (theirs)
            ++encodable;
        if (theirs != ours || cp1251::hasCode(character) != theirs.has_value())
            mismatched.push_back(character);
    }
    EXPECT_EQ(encodable, 255) << "every byte but 0x98";
    EXPECT_TRUE(mismatched.empty()) << mismatched.size() << " characters differ, the first U+"
                                    << std::hex << static_cast<unsigned>(mismatched.front());
}

TEST_F(Cp1251AgainstIconv, CharactersWithoutByteAreRefusedOnEveryPlane) {
    // Ā, ₭, the replacement character, the first supplementary character, 😀,
    // the last code point and one beyond Unicode.
    const char32_t samples[] = {0x0100, 0x20AD, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF, 0x110000};
    for (const char32_t character : samples) {
        EXPECT_FALSE(encode(character).has_value()) << std::hex << character;
        EXPECT_FALSE(cp1251::fromUnicode(character).has_value()) << std::hex << character;
        EXPECT_FALSE(cp1251::hasCode(character)) << std::hex << character;
        const auto utf8 = Converter("UTF-8", "UTF-32BE").convert(utf32(character));
        if (utf8) {
            EXPECT_FALSE(cp1251::fromUtf8(*utf8).has_value()) << std::hex << character;
        }
    }
}

TEST_F(Cp1251AgainstIconv, WholeTableConvertsThroughUtf8AsTheCLibraryDoes) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            everyByte += static_cast<char>(byte);
    }
    const auto utf8 = Converter("UTF-8", "CP1251").convert(everyByte);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(cp1251::toUtf8(everyByte), *utf8);
    EXPECT_EQ(cp1251::fromUtf8(*utf8), everyByte);
    EXPECT_EQ(cp1251::toUtf8("\x98"), "\xEF\xBF\xBD") << "U+FFFD for the byte without a character";
}

} // namespace

#else

TEST(Cp1251AgainstIconv, NeedsTheGnuCLibrary) {
    GTEST_SKIP() << "the table is pinned against glibc's iconv, which this C library lacks";
}

#endif
