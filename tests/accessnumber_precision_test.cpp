// SPDX-License-Identifier: MIT
#include "access/accessnumber.h"
#include "accessnumbermodel.h"
#include "common/kervistesterror.h"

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

constexpr unsigned short kPrecisionControlBits = 0x0300;
constexpr unsigned short kPrecision24Bits = 0x0000;
constexpr unsigned short kPrecision53Bits = 0x0200;

unsigned short x87ControlWord() {
    unsigned short word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(unsigned short word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}

class LoweredPrecisionTest : public ::testing::TestWithParam<unsigned short> {
protected:
    void SetUp() override {
        ownWord_ = x87ControlWord();
        lowered_ = static_cast<unsigned short>((ownWord_ & ~kPrecisionControlBits) | GetParam());
        setX87ControlWord(lowered_);
    }
    // Whatever a check found, the rest of the suite runs at its own setting.
    void TearDown() override { setX87ControlWord(ownWord_); }

    unsigned short lowered_ = 0;

private:
    unsigned short ownWord_ = 0;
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
    ASSERT_EQ(x87ControlWord(), lowered_);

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
        EXPECT_EQ(x87ControlWord(), lowered_) << "after NickCodeNumber of " << c.nick;
        EXPECT_EQ(accessNumber(c.nick, c.timeSum, ','), c.text)
            << "nick " << c.nick << ", TimeSum " << c.timeSum;
        EXPECT_EQ(x87ControlWord(), lowered_) << "after AccessNumber of " << c.nick;
    }
}

TEST_P(LoweredPrecisionTest, TheSettingIsLeftAloneWhenTheDerivationFails) {
    EXPECT_THROW(accessNumber("", 1, ','), KervisError);
    EXPECT_EQ(x87ControlWord(), lowered_);
    EXPECT_THROW(accessNumber(std::string(1644, 'z'), 10, ','), KervisError);
    EXPECT_EQ(x87ControlWord(), lowered_);
}

INSTANTIATE_TEST_SUITE_P(Precision, LoweredPrecisionTest,
                         ::testing::Values(kPrecision53Bits, kPrecision24Bits),
                         [](const ::testing::TestParamInfo<unsigned short>& info) {
                             return info.param == kPrecision53Bits ? "Bits53" : "Bits24";
                         });

} // namespace

#endif
