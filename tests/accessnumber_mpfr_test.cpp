// SPDX-License-Identifier: MIT
// The access number against MPFR: binary floating point, correctly rounded,
// here with a 64-bit significand and the extended format's exponent range,
// rounding to nearest with ties to even. It runs on every CPU, x86 or not;
// MPFR is linked into this suite alone, never into the program.
#include "accessnumbermodel.h"

// mpfr.h declares its functions of uintmax_t only when asked.
#define MPFR_USE_INTMAX_T
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>

namespace {

class MpfrModel : public accessmodel::Model {
public:
    MpfrModel() {
        // The largest value is below 0.1b x 2^16384; the smallest subnormal is
        // 2^-16445 = 0.1b x 2^-16444 (readings and products are 1 or more).
        mpfr_set_emax(16384);
        mpfr_set_emin(-16444);
        mpfr_inits2(kSignificandBits, reading_, product_, scratch_, static_cast<mpfr_ptr>(nullptr));
    }
    ~MpfrModel() override {
        mpfr_clears(reading_, product_, scratch_, static_cast<mpfr_ptr>(nullptr));
    }
    MpfrModel(const MpfrModel&) = delete;
    MpfrModel& operator=(const MpfrModel&) = delete;

    bool read(const std::string& codeText) override {
        mpfr_set_ui(reading_, 0, MPFR_RNDN);
        for (const char digit : codeText) {
            mpfr_mul_ui(reading_, reading_, 10, MPFR_RNDN);
            if (mpfr_inf_p(reading_) != 0)
                return false;
            mpfr_add_ui(reading_, reading_, static_cast<unsigned long>(digit - '0'), MPFR_RNDN);
        }
        return true;
    }
    void set(const ExtendedValue& value) override {
        mpfr_set_uj_2exp(reading_, value.significand, value.exponent, MPFR_RNDN);
        if (value.negative)
            mpfr_neg(reading_, reading_, MPFR_RNDN);
    }
    ExtendedValue reading() const override { return extendedOf(reading_); }
    bool multiply(int timeSum) override {
        mpfr_mul_si(product_, reading_, timeSum, MPFR_RNDN);
        return mpfr_inf_p(product_) == 0;
    }
    ExtendedValue product() const override { return extendedOf(product_); }
    std::string formedDigits(int& exponent) const override {
        mpfr_exp_t decimalExponent = 0;
        char* formed = mpfr_get_str(nullptr, &decimalExponent, 10, 18, product_, MPFR_RNDN);
        std::string digits = formed;
        mpfr_free_str(formed);
        if (!digits.empty() && digits[0] == '-')
            digits.erase(0, 1);
        exponent = static_cast<int>(decimalExponent);
        return digits;
    }

private:
    static constexpr mpfr_prec_t kSignificandBits = 64;

    ExtendedValue extendedOf(mpfr_srcptr value) const {
        const bool negative = mpfr_signbit(value) != 0;
        if (mpfr_zero_p(value) != 0)
            return {negative, 0, 0};
        // value = 0.1... x 2^exponent, so |value| x 2^(64 - exponent) is the
        // significand, exactly.
        const mpfr_exp_t exponent = mpfr_get_exp(value);
        mpfr_mul_2si(scratch_, value, 64 - exponent, MPFR_RNDN);
        mpfr_abs(scratch_, scratch_, MPFR_RNDN);
        return {negative, static_cast<std::uint64_t>(mpfr_get_uj(scratch_, MPFR_RNDN)),
                static_cast<int>(exponent - 64)};
    }

    mpfr_t reading_;
    mpfr_t product_;
    mutable mpfr_t scratch_;
};

class MpfrModelTest : public ::testing::Test {
protected:
    MpfrModel model_;
};

class MpfrRandomNicksTest : public MpfrModelTest,
                            public ::testing::WithParamInterface<accessmodel::RandomBlock> {};

TEST_P(MpfrRandomNicksTest, MatchMpfr) {
    accessmodel::expectRandomBlockMatches(model_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Blocks, MpfrRandomNicksTest,
                         ::testing::ValuesIn(accessmodel::randomBlocks()),
                         [](const ::testing::TestParamInfo<accessmodel::RandomBlock>& info) {
                             return accessmodel::blockName(info.param);
                         });

class MpfrCraftedNicksTest : public MpfrModelTest, public ::testing::WithParamInterface<int> {};

TEST_P(MpfrCraftedNicksTest, MatchMpfr) {
    accessmodel::expectCraftedNicksMatch(model_, GetParam(), accessmodel::kCraftedNickParts);
}

INSTANTIATE_TEST_SUITE_P(Parts, MpfrCraftedNicksTest,
                         ::testing::Range(0, accessmodel::kCraftedNickParts));

TEST_F(MpfrModelTest, CraftedValuesMatchMpfr) {
    accessmodel::expectCraftedValuesMatch(model_);
}

TEST_F(MpfrModelTest, ProductsAtTheOverflowEdgeMatchMpfr) {
    accessmodel::expectOverflowEdgesMatch(model_);
}

} // namespace
