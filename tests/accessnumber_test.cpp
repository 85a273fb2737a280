// SPDX-License-Identifier: MIT
#include "accessnumbermodel.h"
#include "rules/access/accessnumber.h"
#include "rules/common/kervistesterror.h"

#include <gtest/gtest.h>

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

// 1644 times "z" (code 122): a code text of 4932 digits, about 1.22E4931.
const std::string kLongestNick(1644, 'z');
// 1643 times "d" (100) and two spaces (32): 4933 digits, about 1.001E4932, still
// below the largest value of the format, about 1.19E4932.
const std::string kLongestDNick = std::string(1643, 'd') + "  ";

ExtendedValue value(std::uint64_t significand, int exponent) {
    return ExtendedValue::of(significand, exponent);
}

ExtendedValue negative(std::uint64_t significand, int exponent) {
    return ExtendedValue::of(significand, exponent, true);
}

TEST(AccessNumberTest, CodeTextJoinsTheDecimalCodes) {
    EXPECT_EQ(nickCodeText("abc"), "979899");
    EXPECT_EQ(nickCodeText(kYolka), "168235234224");
    EXPECT_EQ(nickCodeText("a\x01 " + kYoLower), "97132184");
}

TEST(AccessNumberTest, ValuesAreHeldWithTheTopBitSet) {
    const ExtendedValue one = ExtendedValue::of(1, 0);
    EXPECT_EQ(one.significand, std::uint64_t{1} << 63);
    EXPECT_EQ(one.exponent, -63);
    EXPECT_FALSE(one.negative);
    EXPECT_EQ(ExtendedValue::of(0x4cf89de6f4ea5d19ULL, 31), value(0x99f13bcde9d4ba32ULL, 30));
    EXPECT_TRUE(ExtendedValue::of(0, 12).isZero());
    EXPECT_NE(value(1, 0), negative(1, 0));
}

struct NumberTextCase {
    ExtendedValue value;
    char separator;
    const char* text;
};

TEST(AccessNumberTest, NumberTextForms) {
    const std::vector<NumberTextCase> cases = {
        {value(24497475, 0), ',', "24497475"},
        {value(999999999999999, 0), ',', "999999999999999"},
        {value(1000000000000000, 0), ',', "1E15"},
        {value(1000000000000004, 0), ',', "1E15"},
        {value(1959798200202204, 0), ',', "1,9597982002022E15"},
        {value(123456789012345678, 0), ',', "1,23456789012346E17"},
        {value(228881835937500, 19), ',', "1,2E20"}, // 12 x 5^19 x 2^19
        // 18 digits 123456789012345500 first, so the 16th digit is a 5: rounding
        // straight to 15 digits would end in ...345.
        {value(1234567890123454999, 0), ',', "1,23456789012346E18"},
        // The carry runs through all fifteen nines.
        {value(9999999999999995000ULL, 0), ',', "1E19"},
        {value(1999999999999999, -1), ',', "1E15"}, // 999999999999999.5
        {ExtendedValue{}, ',', "0"},
        {ExtendedValue{true, 0, 0}, ',', "0"},
        {negative(1959798200202204, 0), ',', "-1,9597982002022E15"},
        {negative(493, -2), ',', "-123,25"},
        {value(197530849, -4), ',', "12345678,0625"},
        {value(1, -1), ',', "0,5"},
        {value(1, -12), ',', "0,000244140625"}, // E = -3: still plain
        {value(1, -14), ',', "6,103515625E-5"}, // E = -4: exponent form
        {value(1, -20), ',', "9,5367431640625E-7"},
        {value(1959798200202204, 0), '.', "1.9597982002022E15"},
        {value(493, -2), '.', "123.25"},
        // The largest value of the format.
        {value(~std::uint64_t{0}, 16320), ',', "1,18973149535723E4932"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value, c.separator), c.text) << ::testing::PrintToString(c.value);
}

// The 18 formed digits straddle the cut. Digits 16 to 18 of 495 to 499 keep the
// 15th digit, where 17 formed digits would round to ...50 and raise it; 4995 and up
// round to 500 and raise it, where 19 formed digits would keep it. The comments
// give the exact value's digits from the 16th on.
TEST(AccessNumberTest, NumberTextOnTheEdgeOfTheCut) {
    struct EdgeCase {
        ExtendedValue value;
        const char* text;
    };
    const std::vector<EdgeCase> cases = {
        {value(123456789012345497ULL, 0), "1,23456789012345E17"},     // 497: kept
        {value(1234567890123454996ULL, 0), "1,23456789012346E18"},    // 4996: raised
        {negative(123456789012345497ULL, 0), "-1,23456789012345E17"}, // 497: kept
        // A raise carries through all fifteen nines.
        {value(999999999999999496ULL, 0), "9,99999999999999E17"}, // 496: kept
        {value(9999999999999994996ULL, 0), "1E19"},               // 4996: raised
        {value(79012344967901117ULL, -6), "1,23456789012345E15"}, // 4953125: kept
        // Plain form with decimals, and below 1.
        {value(13899998724808928129ULL, -50), "12345,6789012345"},     // 496994...: kept
        {value(13899998724808928412ULL, -50), "12345,6789012346"},     // 499507...: raised
        {negative(13899998724808928129ULL, -50), "-12345,6789012345"}, // 496994...: kept
        {value(5830082025146098648ULL, -72), "0,00123456789012345"},   // 496978...: kept
        // Exponent form below 1, and a value beyond 64 bits.
        {value(9781254543359352859ULL, -96), "1,23456789012345E-10"}, // 496998...: kept
        {value(9781254543359353058ULL, -96), "1,23456789012346E-10"}, // 499509...: raised
        {value(898266372222271ULL, 40), "9,87654321098551E26"},       // 497689...: kept
        {value(898266372222472ULL, 40), "9,87654321098773E26"},       // 499526...: raised
        // Exact ties of the 18 digits, rounded to even: ...499.5 becomes ...500
        // and raises the 15th digit, ...498.5 stays ...498.
        {value(1234567890123454995ULL, 0), "1,23456789012346E18"},
        {value(1234567890123454985ULL, 0), "1,23456789012345E18"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value, ','), c.text) << ::testing::PrintToString(c.value);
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
        // A code text of 4932 digits, with the largest TimeSum that still fits.
        {kLongestNick, 9, "1,0990990990991E4932"},
        // 4933 digits, still in range.
        {kLongestDNick, 1, "1,001001001001E4932"},
        // No TimeSum, and TimeSums below 1 as a caller might pass them.
        {"abc", 0, "0"},
        {"abc", -3, "-2939697"},
        {kLongestDNick, -1, "-1,001001001001E4932"},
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
    ExtendedValue value;
};

// The low bits of a long code text show whether each step was rounded on its
// own; the text keeps only 15 digits and hides most such faults.
TEST(AccessNumberTest, NickCodeNumberRoundsEveryStep) {
    const std::vector<ExactCase> cases = {
        {"abc", value(979899, 0)},
        {"abcdefgh", value(0xd47b53bf418c85a9ULL, 6)},
        {repeat(kYoUpper + kYoLower, 4), value(0x8e7520cb765a2959ULL, 14)},
        // These two differ from the correctly rounded value of their code text.
        {"wkdlvibdzh", value(0x4cf89de6f4ea5d19ULL, 31)},
        {std::string(100, 'z'), value(0x5d5db0549252e79ULL, 935)},
        {kLongestNick, value(0x691c3da603ab711bULL, 16318)},
        // Leading zeros (characters of code 0) add nothing: the reading stays
        // in range whatever the length.
        {std::string(200, '\0') + kLongestNick, value(0x691c3da603ab711bULL, 16318)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nickCodeNumber(c.nick), c.value)
            << "nick code " << nickCodeText(c.nick).substr(0, 40) << ", length " << c.nick.size();
    }
}

// Products rounded once, to nearest with ties to even: 3 x (2^63 + 1) and
// 3 x (2^63 + 3) lie halfway between two significands; a zero keeps the sign
// of the product.
TEST(AccessNumberTest, TimeSumProductRoundsTiesToEven) {
    struct ProductCase {
        int timeSum;
        ExtendedValue number;
        ExtendedValue product;
    };
    const std::vector<ProductCase> cases = {
        {3, value(0x8000000000000001ULL, 0), value(0xC000000000000002ULL, 1)},
        {3, value(0x8000000000000003ULL, 0), value(0xC000000000000004ULL, 1)},
        {3, value(0x8000000000000002ULL, 0), value(0xC000000000000003ULL, 1)},
        {-3, value(0x8000000000000001ULL, 0), negative(0xC000000000000002ULL, 1)},
        {3, value(0xAAAAAAAAAAAAAAABULL, 0), value(0x8000000000000000ULL, 2)},
        // 9 x (2^67 - 2) / 9 rounds up to 2^67: the carry reaches a new bit.
        {9, value(0xE38E38E38E38E38EULL, 0), value(0x8000000000000000ULL, 4)},
        {1, value(~std::uint64_t{0}, 0), value(~std::uint64_t{0}, 0)},
        {0, value(979899, 0), ExtendedValue{}},
        {-2, ExtendedValue{}, ExtendedValue{true, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeSumProduct(c.timeSum, c.number), c.product)
            << "TimeSum " << c.timeSum << " x " << ::testing::PrintToString(c.number);
    }
}

struct RefusalCase {
    const char* what;
    std::string nick;
    int timeSum;
    std::string message;
};

TEST(AccessNumberTest, Refusals) {
    const std::string beyond = kLongestNick + "\x01";
    const std::vector<RefusalCase> cases = {
        {"an empty nick", "", 1, "'' is not a valid floating point value"},
        // 4933 digits above the largest value: refused for the value, as the
        // reading passes the range.
        {"a code text beyond the range", beyond, 1,
         "'" + repeat("122", 1644) + "1' is not a valid floating point value"},
        // 10 x 1.22E4931 and 2 x 1.001E4932 pass the largest extended value,
        // about 1.19E4932.
        {"a product beyond the range", kLongestNick, 10, "Floating point overflow"},
        {"a product of 4933 digits beyond the range", kLongestDNick, 2, "Floating point overflow"},
        {"a negative product beyond the range", kLongestNick, -10, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        try {
            accessNumber(c.nick, c.timeSum, ',');
            ADD_FAILURE() << c.what << " gave a number";
        } catch (const KervisError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
    }
    EXPECT_THROW(nickCodeNumber(beyond), KervisError);
    EXPECT_THROW(nickCodeNumber(""), KervisError);
}

} // namespace
