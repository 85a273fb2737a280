// SPDX-License-Identifier: MIT
#include "accessnumbermodel.h"
#include "rules/access/accessnumber.h"
#include "rules/common/kervistesterror.h"
#include "x87precision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A caller that runs with the x87 precision control lowered, as a process on
// Windows can after some DLL set it: the numbers are computed with integers,
// so they stay the extended format's, and the caller's setting is left alone.
//
// Expected values were computed apart from this code, by a Python emulation
// with exact rationals (fractions.Fraction): every step rounded to a 64-bit
// significand, ties to even. The same emulation at 53 bits gives the value
// 0x1d18b51d071dbp+83 for the 20-digit nick and the text 3,96041220283644E40
// at TimeSum 8, which long double arithmetic computes at that setting.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))

namespace {

class LoweredPrecisionTest : public ::testing::TestWithParam<unsigned short> {
protected:
    LoweredPrecisionTest() : lowered_(x87::withPrecision(x87::controlWord(), GetParam())) {}

    // Whatever a check found, the rest of the suite runs at its own setting.
    const x87::Precision precision_{GetParam()};
    const unsigned short lowered_;
};

struct PrecisionCase {
    std::string nick;
    int timeSum;
    ExtendedValue nickCodeNumber;
    const char* text;
};

TEST_P(LoweredPrecisionTest, NumbersStayExtendedAndTheSettingIsLeftAlone) {
    // The lowered setting is in force: 1 + 2^-60 needs 61 bits of significand.
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    const long double sum = one + tiny;
    ASSERT_EQ(sum, 1.0L) << "the precision control was not lowered";
    ASSERT_EQ(x87::controlWord(), lowered_);

    const std::vector<PrecisionCase> cases = {
        {"abc", 1, ExtendedValue::of(979899, 0), "979899"},
        {"abc", 25, ExtendedValue::of(979899, 0), "24497475"},
        {"abcdef", 2, ExtendedValue::of(979899100101102, 0), "1,9597982002022E15"},
        // A code text of 40 digits, far beyond the 19 that 64 bits hold exactly.
        {"12345678901234567890", 1, ExtendedValue::of(0xe8c5a8e838ed899ULL, 72),
         "4,95051525354556E39"},
        {"12345678901234567890", 8, ExtendedValue::of(0xe8c5a8e838ed899ULL, 72),
         "3,96041220283645E40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nickCodeNumber(c.nick), c.nickCodeNumber) << "nick " << c.nick;
        EXPECT_EQ(x87::controlWord(), lowered_) << "after NickCodeNumber of " << c.nick;
        EXPECT_EQ(accessNumber(c.nick, c.timeSum, ','), c.text)
            << "nick " << c.nick << ", TimeSum " << c.timeSum;
        EXPECT_EQ(x87::controlWord(), lowered_) << "after AccessNumber of " << c.nick;
    }
}

TEST_P(LoweredPrecisionTest, TheSettingIsLeftAloneWhenTheDerivationFails) {
    EXPECT_THROW(accessNumber("", 1, ','), KervisError);
    EXPECT_EQ(x87::controlWord(), lowered_);
    EXPECT_THROW(accessNumber(std::string(1644, 'z'), 10, ','), KervisError);
    EXPECT_EQ(x87::controlWord(), lowered_);
}

INSTANTIATE_TEST_SUITE_P(Precision, LoweredPrecisionTest,
                         ::testing::Values(x87::kPrecision53Bits, x87::kPrecision24Bits),
                         [](const ::testing::TestParamInfo<unsigned short>& info) {
                             return info.param == x87::kPrecision53Bits ? "Bits53" : "Bits24";
                         });

} // namespace

#endif
