// SPDX-License-Identifier: MIT
// The access number against the x87 itself: long double is its 80-bit extended
// format, each operation rounded to the precision control's setting, and the C
// library forms the digits from the exact binary value. At 64 bits that is the
// arithmetic the access number is defined by; the program computes it with
// integers and must agree bit for bit, in every reading, product and text.
#include "accessnumbermodel.h"
#include "rules/common/kervistesterror.h"
#include "x87precision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Both conversions are exact at 64 bits only: the x87 turns a 64-bit integer
// of 2^63 or more into a long double with an addition, which a lowered
// precision rounds.
ExtendedValue extendedOf(long double value) {
    if (value == 0.0L)
        return {std::signbit(value), 0, 0};
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    return {std::signbit(value), static_cast<std::uint64_t>(std::ldexp(fraction, 64)),
            exponent - 64};
}

long double longDoubleOf(const ExtendedValue& value) {
    const long double magnitude =
        std::ldexp(static_cast<long double>(value.significand), value.exponent);
    return value.negative ? -magnitude : magnitude;
}

long double x87Reading(const std::string& codeText) {
    long double value = 0.0L;
    for (const char digit : codeText) {
        value = value * 10.0L;
        if (std::isinf(value))
            return value;
        value = value + static_cast<long double>(digit - '0');
    }
    return value;
}

class X87Model : public accessmodel::Model {
public:
    bool read(const std::string& codeText) override {
        reading_ = x87Reading(codeText);
        return !std::isinf(reading_);
    }
    void set(const ExtendedValue& value) override { reading_ = longDoubleOf(value); }
    ExtendedValue reading() const override { return extendedOf(reading_); }
    bool multiply(int timeSum) override {
        product_ = static_cast<long double>(timeSum) * reading_;
        return !std::isinf(product_);
    }
    ExtendedValue product() const override { return extendedOf(product_); }
    std::string formedDigits(int& exponent) const override {
        // "d.ddddddddddddddddde+X": 18 digits, rounded to nearest.
        char formed[64];
        std::snprintf(formed, sizeof formed, "%.17Le", product_);
        std::string digits;
        const char* cursor = formed;
        for (; *cursor != 'e'; ++cursor) {
            if (*cursor >= '0' && *cursor <= '9')
                digits += *cursor;
        }
        exponent = std::atoi(cursor + 1) + 1;
        return digits;
    }

private:
    long double reading_ = 0.0L;
    long double product_ = 0.0L;
};

// Every case runs with the x87 at 64 bits, whatever the process started with
// (a Windows process may start at 53).
class X87ModelTest : public ::testing::Test {
protected:
    x87::Precision precision_{x87::kPrecision64Bits};
    X87Model model_;
};

class X87RandomNicksTest : public X87ModelTest,
                           public ::testing::WithParamInterface<accessmodel::RandomBlock> {};

TEST_P(X87RandomNicksTest, MatchTheX87) {
    accessmodel::expectRandomBlockMatches(model_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Blocks, X87RandomNicksTest,
                         ::testing::ValuesIn(accessmodel::randomBlocks()),
                         [](const ::testing::TestParamInfo<accessmodel::RandomBlock>& info) {
                             return accessmodel::blockName(info.param);
                         });

class X87CraftedNicksTest : public X87ModelTest, public ::testing::WithParamInterface<int> {};

TEST_P(X87CraftedNicksTest, MatchTheX87) {
    accessmodel::expectCraftedNicksMatch(model_, GetParam(), accessmodel::kCraftedNickParts);
}

INSTANTIATE_TEST_SUITE_P(Parts, X87CraftedNicksTest,
                         ::testing::Range(0, accessmodel::kCraftedNickParts));

TEST_F(X87ModelTest, CraftedValuesMatchTheX87) {
    accessmodel::expectCraftedValuesMatch(model_);
}

TEST_F(X87ModelTest, ProductsAtTheOverflowEdgeMatchTheX87) {
    accessmodel::expectOverflowEdgesMatch(model_);
}

// At 53 bits the x87 rounds each step like double: long double code gives
// other numbers there, and the comparison finds them, while the program's
// integers do not notice.
TEST(X87LoweredPrecisionTest, ChangesTheX87ButNotTheProgram) {
    std::vector<std::string> nicks = accessmodel::randomNicks(1, 100, 1700);
    for (const std::string& nick : accessmodel::randomNicks(9, 300, 24))
        nicks.push_back(nick);
    // Whatever the program gives: a text or the error.
    const auto programTexts = [&nicks] {
        std::vector<std::string> texts;
        for (const std::string& nick : nicks) {
            for (const int sum : accessmodel::everyTimeSum()) {
                try {
                    texts.push_back(accessNumber(nick, sum, ','));
                } catch (const KervisError& error) {
                    texts.push_back(error.message());
                }
            }
        }
        return texts;
    };

    std::vector<std::string> texts64;
    {
        const x87::Precision precision(x87::kPrecision64Bits);
        texts64 = programTexts();
    }
    std::vector<std::string> texts53;
    long naiveMismatches = 0;
    {
        const x87::Precision precision(x87::kPrecision53Bits);
        // The lowered setting is in force: 1 + 2^-60 needs 61 bits.
        volatile long double one = 1.0L;
        volatile long double tiny = 0x1p-60L;
        ASSERT_EQ(one + tiny, 1.0L) << "the precision control was not lowered";
        texts53 = programTexts();
        X87Model model;
        accessmodel::Comparison comparison(model);
        for (const std::string& nick : nicks)
            comparison.nick(nick, accessmodel::everyTimeSum());
        naiveMismatches = comparison.mismatches();
    }

    ASSERT_EQ(texts53.size(), texts64.size());
    int programChanged = 0;
    for (std::size_t i = 0; i < texts64.size(); ++i)
        programChanged += texts53[i] != texts64[i] ? 1 : 0;
    EXPECT_EQ(programChanged, 0);
    // Every long nick, and most short ones, read otherwise at 53 bits.
    EXPECT_GT(naiveMismatches, static_cast<long>(nicks.size()) / 2);
}

} // namespace

#endif
