// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A value of the 80-bit extended format (a 64-bit significand), held in
// integers and computed with integers alone, so that every CPU derives the
// curator's numbers: (-1)^negative x significand x 2^exponent. A nonzero
// significand has its top bit set; zero is the significand 0. Values cross
// interfaces in this form only: even handing the significand to a long double
// would round it on an x87 set to 53 bits.
struct ExtendedValue {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;

    // significand x 2^exponent exactly: the significand is shifted up to its
    // top bit, so any 64-bit significand will do.
    static ExtendedValue of(std::uint64_t significand, int exponent, bool negative = false);

    bool isZero() const { return significand == 0; }
    friend bool operator==(const ExtendedValue& a, const ExtendedValue& b) {
        return a.negative == b.negative && a.significand == b.significand &&
               a.exponent == b.exponent;
    }
    friend bool operator!=(const ExtendedValue& a, const ExtendedValue& b) { return !(a == b); }
};

// The arithmetic of the access number in the extended format, done with
// integers alone: each result rounded by hand to the format, to nearest, ties
// to even, and a value's decimal digits formed from its exact binary value, so
// that the numbers are the same on every CPU and under any floating-point
// setting.
namespace extended {

// The largest exponent of a 64-bit significand: the largest extended value is
// (2^64 - 1) x 2^16320, about 1.18973149535723176502E4932. A result whose
// exponent passes it has left the range.
inline constexpr int kMaxExponent = 16320;

// The decimal number `digits` ('0' to '9' alone) read digit by digit: times
// ten, then plus the digit, each step rounded. Nothing when a step leaves the
// range, where the reading has become infinite.
std::optional<ExtendedValue> readDigitByDigit(std::string_view digits);

// The magnitude of value times factor, rounded once, with the sign
// `negative`.
ExtendedValue timesWhole(const ExtendedValue& value, std::uint64_t factor, bool negative);

// How many significant digits decimalDigits forms.
inline constexpr int kFormedDigits = 18;

// The first 18 significant digits of a value, as the C library forms them
// from the exact value, rounded to nearest, ties to even: `digits` from 10^17
// to 10^18 - 1, and the decimal exponent for which the value is
// 0.d1...d18 x 10^exponent.
struct DecimalDigits {
    std::uint64_t digits;
    int exponent;
};

// The digits of a value that is not zero, whatever its sign.
DecimalDigits decimalDigits(const ExtendedValue& value);

} // namespace extended
