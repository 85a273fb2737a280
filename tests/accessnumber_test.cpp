// SPDX-License-Identifier: MIT
#include "access/accessnumber.h"
#include "common/kervistesterror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Expected numbers that depend on rounding were computed apart from this code, by
// a Python emulation with exact rationals (fractions.Fraction): every step
// rounded to a 64-bit significand, ties to even, and the text formed from the
// exact decimal value (decimal module, 18 digits half-even, then the cut to 15).
// tests/accessnumber_vectors.py is that emulation; it derives the edge cases of
// the cut below.

namespace {

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Windows-1251 bytes of a few Cyrillic letters.
const std::string kYoUpper = "\xA8";           // Ё, 168
const std::string kYoLower = "\xB8";           // ё, 184
const std::string kYolka = "\xA8\xEB\xEA\xE0"; // Ёлка: 168 235 234 224
// Nicks whose access numbers sit on the edge of the cut to 15 digits.
const std::string kSnezhok = "\xD1\xED\xE5\xE6\xEE\xEA";           // Снежок
const std::string kVedma = "\xC2\xE5\xE4\xFC\xEC\xE0";             // Ведьма
const std::string kSnaiper = "\xD1\xED\xE0\xE9\xEF\xE5\xF0";       // Снайпер
const std::string kSolnyshko = "\xD1\xEE\xEB\xED\xFB\xF8\xEA\xEE"; // Солнышко
const std::string kBarsik = "\xC1\xE0\xF0\xF1\xE8\xEA";            // Барсик
const std::string kFyodor = "\xD4\xB8\xE4\xEE\xF0";                // Фёдор

// 1644 times "z" (code 122): a code text of exactly 4932 digits, the longest the
// extended format holds; its value is about 1.22E4931.
const std::string kLongestNick(1644, 'z');

TEST(AccessNumberTest, CodeTextJoinsTheDecimalCodes) {
    EXPECT_EQ(nickCodeText("abc"), "979899");
    EXPECT_EQ(nickCodeText(kYolka), "168235234224");
    EXPECT_EQ(nickCodeText("a\x01 " + kYoLower), "97132184");
}

struct NumberTextCase {
    long double value;
    char separator;
    const char* text;
};

TEST(AccessNumberTest, NumberTextForms) {
    const std::vector<NumberTextCase> cases = {
        {24497475.0L, ',', "24497475"},
        {999999999999999.0L, ',', "999999999999999"},
        {1000000000000000.0L, ',', "1E15"},
        {1000000000000004.0L, ',', "1E15"},
        {1959798200202204.0L, ',', "1,9597982002022E15"},
        {123456789012345678.0L, ',', "1,23456789012346E17"},
        {120000000000000000000.0L, ',', "1,2E20"},
        // 18 digits 123456789012345500 first, so the 16th digit is a 5: rounding
        // straight to 15 digits would end in ...345.
        {1234567890123454999.0L, ',', "1,23456789012346E18"},
        // The carry runs through all fifteen nines.
        {9999999999999995000.0L, ',', "1E19"},
        {999999999999999.5L, ',', "1E15"},
        {0.0L, ',', "0"},
        {-1959798200202204.0L, ',', "-1,9597982002022E15"},
        {-123.25L, ',', "-123,25"},
        {12345678.0625L, ',', "12345678,0625"},
        {0.5L, ',', "0,5"},
        {0.000244140625L, ',', "0,000244140625"},   // E = -3: still plain
        {0.00006103515625L, ',', "6,103515625E-5"}, // E = -4: exponent form
        {0.00000095367431640625L, ',', "9,5367431640625E-7"},
        {1959798200202204.0L, '.', "1.9597982002022E15"},
        {123.25L, '.', "123.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value, c.separator), c.text) << "value " << c.value;
}

// significand x 2^exponent, exact: the significand fits the 64 bits of the format.
long double exactValue(std::uint64_t significand, int exponent) {
    return std::ldexp(static_cast<long double>(significand), exponent);
}

// The 18 formed digits straddle the cut. Digits 16 to 18 of 495 to 499 keep the
// 15th digit, where 17 formed digits would round to ...50 and raise it; 4995 and up
// round to 500 and raise it, where 19 formed digits would keep it. The comments
// give the exact value's digits from the 16th on.
TEST(AccessNumberTest, NumberTextOnTheEdgeOfTheCut) {
    struct EdgeCase {
        long double value;
        const char* text;
    };
    const std::vector<EdgeCase> cases = {
        {exactValue(123456789012345497ULL, 0), "1,23456789012345E17"},   // 497: kept
        {exactValue(1234567890123454996ULL, 0), "1,23456789012346E18"},  // 4996: raised
        {-exactValue(123456789012345497ULL, 0), "-1,23456789012345E17"}, // 497: kept
        // A raise carries through all fifteen nines.
        {exactValue(999999999999999496ULL, 0), "9,99999999999999E17"}, // 496: kept
        {exactValue(9999999999999994996ULL, 0), "1E19"},               // 4996: raised
        {exactValue(79012344967901117ULL, -6), "1,23456789012345E15"}, // 4953125: kept
        // Plain form with decimals, and below 1.
        {exactValue(13899998724808928129ULL, -50), "12345,6789012345"},   // 496994...: kept
        {exactValue(13899998724808928412ULL, -50), "12345,6789012346"},   // 499507...: raised
        {-exactValue(13899998724808928129ULL, -50), "-12345,6789012345"}, // 496994...: kept
        {exactValue(5830082025146098648ULL, -72), "0,00123456789012345"}, // 496978...: kept
        // Exponent form below 1, and a value beyond 64 bits.
        {exactValue(9781254543359352859ULL, -96), "1,23456789012345E-10"}, // 496998...: kept
        {exactValue(9781254543359353058ULL, -96), "1,23456789012346E-10"}, // 499509...: raised
        {exactValue(898266372222271ULL, 40), "9,87654321098551E26"},       // 497689...: kept
        {exactValue(898266372222472ULL, 40), "9,87654321098773E26"},       // 499526...: raised
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value, ','), c.text) << "value " << c.value;
}

TEST(AccessNumberTest, TimeSumRange) {
    EXPECT_EQ(timeSum(1, 1, 0, 0), 1);
    EXPECT_EQ(timeSum(31, 12, 23, 5), 70);
    EXPECT_EQ(timeSum(10, 3, 12, 1), 25);
    // 2 March 10:20 and 1 March 11:20.
    EXPECT_EQ(timeSum(2, 3, 10, 2), 16);
    EXPECT_EQ(timeSum(1, 3, 11, 2), 16);
}

struct AccessCase {
    std::string nick; // Windows-1251 bytes
    int timeSum;
    const char* text;
};

TEST(AccessNumberTest, AccessNumbers) {
    const std::vector<AccessCase> cases = {
        {"abc", 25, "24497475"},
        {"abc", 1, "979899"},
        {"abcdef", 2, "1,9597982002022E15"},
        {"abcdef", 1, "979899100101102"},
        {"abc", 70, "68592930"},
        // The trailing space appends 32.
        {"abc ", 1, "97989932"},
        {kYolka, 1, "168235234224"},
        {kYolka, 2, "336470468448"},
        {kYoUpper + kYoLower, 1, "168184"},
        // 21 and 24 digits: beyond the 19 the format holds exactly.
        {"abcdefgh", 66, "6,46733406066727E22"},
        {repeat(kYoUpper + kYoLower, 4), 70, "1,17728917728918E25"},
        // 29 digits, read digit by digit. A single correctly rounded reading of
        // the code text would give 7,86106860713579E29.
        {"wkdlvibdzh", 66, "7,8610686071358E29"},
        {std::string(100, 'z'), 70, "8,54854854854855E300"},
        // The longest code text, with the largest TimeSum that still fits.
        {kLongestNick, 9, "1,0990990990991E4932"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessNumber(c.nick, c.timeSum, ','), c.text)
            << "nick code " << nickCodeText(c.nick).substr(0, 40) << ", TimeSum " << c.timeSum;
    }
}

// Nicks whose access number sits on the same edge of the cut; the comments give
// the product's digits from the 16th on. Code texts of more than 19 digits are
// rounded while they are read, products beyond 64 bits when they are formed.
TEST(AccessNumberTest, AccessNumbersOnTheEdgeOfTheCut) {
    const std::vector<AccessCase> cases = {
        {"Kervis", 13, "9,76314483535366E17"},       // 495: kept
        {"Shadow", 63, "5,23561317307E17"},          // 497: kept
        {kSnezhok, 51, "1,06710986907421E19"},       // 49934: kept
        {kVedma, 49, "9,51723218435957E18"},         // 4976: kept
        {"Romashka", 24, "1,97066663930762E22"},     // 49860...: kept
        {kSnaiper, 65, "1,36004195751605E22"},       // 49901...: kept
        {kSolnyshko, 2, "4,18476470474502E23"},      // 49651...: kept
        {kBarsik, 47, "9,08153929133792E18"},        // 4998: raised
        {kFyodor + "77", 27, "5,7289741624325E19"},  // 49984: raised
        {kSnezhok + "7", 51, "1,06710986907422E21"}, // 49962...: raised
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessNumber(c.nick, c.timeSum, ','), c.text)
            << "nick code " << nickCodeText(c.nick) << ", TimeSum " << c.timeSum;
    }
}

struct ExactCase {
    std::string nick;
    long double value;
};

// The low bits of a long code text show whether each step was rounded on its
// own; the text keeps only 15 digits and hides most such faults.
TEST(AccessNumberTest, NickCodeNumberRoundsEveryStep) {
    const std::vector<ExactCase> cases = {
        {"abc", 979899.0L},
        {"abcdefgh", 0xd47b53bf418c85a9p+6L},
        {repeat(kYoUpper + kYoLower, 4), 0x8e7520cb765a2959p+14L},
        // These two differ from the correctly rounded value of their code text.
        {"wkdlvibdzh", 0x4cf89de6f4ea5d19p+31L},
        {std::string(100, 'z'), 0x5d5db0549252e79p+935L},
        {kLongestNick, 0x691c3da603ab711bp+16318L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nickCodeNumber(c.nick), c.value)
            << "nick code " << nickCodeText(c.nick).substr(0, 40) << ", length " << c.nick.size();
    }
}

TEST(AccessNumberTest, EmptyNickIsNoNumber) {
    try {
        accessNumber("", 1, ',');
        FAIL() << "an empty nick gave a number";
    } catch (const KervisError& error) {
        EXPECT_STREQ(error.what(), "'' is not a valid floating point value");
    }
}

TEST(AccessNumberTest, CodeTextBeyondTheRange) {
    // 4933 digits: one more than the longest.
    const std::string nick = kLongestNick + "\x01";
    try {
        nickCodeNumber(nick);
        FAIL() << "a code text of 4933 digits gave a number";
    } catch (const KervisError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'" + repeat("122", 1644) + "1' is not a valid floating point value");
    }
    EXPECT_THROW(accessNumber(nick, 1, ','), KervisError);
}

TEST(AccessNumberTest, ProductBeyondTheRange) {
    // 10 x 1.22E4931 passes the largest extended value, about 1.19E4932.
    try {
        accessNumber(kLongestNick, 10, ',');
        FAIL() << "an overflowing product gave a number";
    } catch (const KervisError& error) {
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
}

} // namespace
