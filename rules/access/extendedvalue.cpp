// SPDX-License-Identifier: MIT
#include "extendedvalue.h"

#include <cstddef>
#include <vector>

namespace extended {

namespace {

using std::uint64_t;

constexpr uint64_t kSmallestFormed = 100000000000000000ULL; // 10^17
constexpr uint64_t kBeyondFormed = 1000000000000000000ULL;  // 10^18

constexpr uint64_t kTopBit = uint64_t{1} << 63;

// From a unit in the last place of 2^5 up, half of it is 16 or more, above any
// digit: adding the digit leaves the value as it is.
constexpr int kDigitsVanishFromExponent = 5;

// The bits x needs; 0 for 0.
int bitLength(uint64_t x) {
    int length = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((x >> step) != 0) {
            x >>= step;
            length += step;
        }
    }
    return length + static_cast<int>(x);
}

// a x b in full, as two 64-bit words.
struct Wide {
    uint64_t high;
    uint64_t low;
};

Wide wideProduct(uint64_t a, uint64_t b) {
    constexpr uint64_t kHalf = 0xFFFFFFFFULL;
    const uint64_t lowLow = (a & kHalf) * (b & kHalf);
    const uint64_t lowHigh = (a & kHalf) * (b >> 32);
    const uint64_t highLow = (a >> 32) * (b & kHalf);
    const uint64_t highHigh = (a >> 32) * (b >> 32);
    const uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kHalf)};
}

// (high x 2^64 + low) x 2^exponent rounded to a 64-bit significand, to nearest,
// ties to even, where high has `dropped` bits (1 to 64).
ExtendedValue roundedAbove(uint64_t high, uint64_t low, int dropped, int exponent, bool negative) {
    uint64_t significand = high;
    uint64_t rest = low;
    uint64_t half = kTopBit;
    if (dropped < 64) {
        significand = (high << (64 - dropped)) | (low >> dropped);
        rest = low & ((uint64_t{1} << dropped) - 1);
        half = uint64_t{1} << (dropped - 1);
    }
    exponent += dropped;
    // Up when above half, or at half with an odd significand; in arithmetic
    // rather than branches, since the digits make it unforeseeable.
    significand +=
        static_cast<uint64_t>(rest > half) | (static_cast<uint64_t>(rest == half) & significand);
    if (significand == 0) {
        significand = kTopBit;
        ++exponent;
    }
    return {negative, significand, exponent};
}

ExtendedValue rounded(uint64_t high, uint64_t low, int exponent, bool negative) {
    if (high == 0)
        return ExtendedValue::of(low, exponent, negative);
    return roundedAbove(high, low, bitLength(high), exponent, negative);
}

// significand x 2^exponent times ten, rounded; the significand is not 0.
void multiplyByTen(uint64_t& significand, int& exponent) {
    // 10 x s = 8 x s + 2 x s, from 5 x 2^64 up to 10 x 2^64: three or four
    // bits above the low word.
    const uint64_t twice = significand << 1;
    const uint64_t low = (significand << 3) + twice;
    const uint64_t high = (significand >> 61) + (significand >> 63) + (low < twice ? 1 : 0);
    const ExtendedValue product =
        roundedAbove(high, low, 3 + static_cast<int>(high >> 3), exponent, false);
    significand = product.significand;
    exponent = product.exponent;
}

// A reading is a whole number, so its exponent is -63 or more.
ExtendedValue plusDigit(const ExtendedValue& value, int digit) {
    if (digit == 0)
        return value;
    const auto addend = static_cast<uint64_t>(digit);
    if (value.isZero())
        return ExtendedValue::of(addend, 0);
    if (value.exponent >= kDigitsVanishFromExponent)
        return value;
    const uint64_t s = value.significand;
    if (value.exponent >= 0) {
        const int shift = value.exponent;
        const uint64_t low = (s << shift) + addend;
        const uint64_t high = (shift == 0 ? 0 : s >> (64 - shift)) + (low < addend ? 1 : 0);
        return rounded(high, low, 0, false);
    }
    const int shift = -value.exponent;
    const uint64_t low = s + (addend << shift);
    const uint64_t high = (addend >> (64 - shift)) + (low < s ? 1 : 0);
    return rounded(high, low, value.exponent, false);
}

// --- Words: numbers of several 64-bit words, the lowest first ---------------

// product = a x b; product has aCount + bCount words.
void multiplyWords(const uint64_t* a, std::size_t aCount, const uint64_t* b, std::size_t bCount,
                   uint64_t* product) {
    for (std::size_t i = 0; i < aCount + bCount; ++i)
        product[i] = 0;
    for (std::size_t i = 0; i < aCount; ++i) {
        uint64_t carry = 0;
        for (std::size_t j = 0; j < bCount; ++j) {
            // a x b + two words never passes 2^128 - 1.
            Wide term = wideProduct(a[i], b[j]);
            term.low += product[i + j];
            term.high += term.low < product[i + j] ? 1 : 0;
            term.low += carry;
            term.high += term.low < carry ? 1 : 0;
            product[i + j] = term.low;
            carry = term.high;
        }
        product[i + bCount] = carry;
    }
}

bool bitAt(const uint64_t* words, std::size_t count, std::size_t index) {
    const std::size_t word = index / 64;
    return word < count && ((words[word] >> (index % 64)) & 1) != 0;
}

bool anyBitBelow(const uint64_t* words, std::size_t count, std::size_t index) {
    const std::size_t whole = index / 64;
    for (std::size_t i = 0; i < whole && i < count; ++i) {
        if (words[i] != 0)
            return true;
    }
    const std::size_t bits = index % 64;
    return whole < count && bits != 0 && (words[whole] & ((uint64_t{1} << bits) - 1)) != 0;
}

bool anyBitFrom(const uint64_t* words, std::size_t count, std::size_t index) {
    const std::size_t first = index / 64;
    if (first >= count)
        return false;
    if ((words[first] >> (index % 64)) != 0)
        return true;
    for (std::size_t i = first + 1; i < count; ++i) {
        if (words[i] != 0)
            return true;
    }
    return false;
}

// The 64 bits from bit `index` up.
uint64_t bitsFrom(const uint64_t* words, std::size_t count, std::size_t index) {
    const std::size_t word = index / 64;
    const std::size_t bits = index % 64;
    uint64_t result = word < count ? words[word] >> bits : 0;
    if (bits != 0 && word + 1 < count)
        result |= words[word + 1] << (64 - bits);
    return result;
}

// --- The 18 formed digits -----------------------------------------------------
//
// The digits are floor(value / 10^scale) for the scale that leaves 18 of them,
// rounded by the rest. value / 10^scale = significand x 5^-scale x
// 2^(exponent - scale): the power of five is bounded from below and above in
// 128 bits, which settles almost every value; one too close to a rounding
// boundary for those bounds is settled with exact multi-word integers.

// words[1] x 2^64 + words[0], times 2^exponent; the top bit of words[1] is set.
struct Bound {
    uint64_t words[2];
    int exponent;
};

bool operator==(const Bound& a, const Bound& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.exponent == b.exponent;
}

// a x b cut to 128 bits, downward or upward.
Bound multiplied(const Bound& a, const Bound& b, bool upward) {
    uint64_t product[4];
    multiplyWords(a.words, 2, b.words, 2, product);
    Bound result{};
    bool cut = false;
    if ((product[3] & kTopBit) != 0) {
        result = {{product[2], product[3]}, a.exponent + b.exponent + 128};
        cut = product[0] != 0 || product[1] != 0;
    } else {
        result = {{(product[2] << 1) | (product[1] >> 63), (product[3] << 1) | (product[2] >> 63)},
                  a.exponent + b.exponent + 127};
        cut = product[0] != 0 || (product[1] << 1) != 0;
    }
    if (upward && cut) {
        if (++result.words[0] == 0 && ++result.words[1] == 0) {
            result.words[1] = kTopBit;
            ++result.exponent;
        }
    }
    return result;
}

struct PowerBounds {
    Bound lower;
    Bound upper;
};

// 5^power from below and above.
PowerBounds powerOfFiveBounds(int power) {
    const Bound one{{0, kTopBit}, -127};
    PowerBounds result{one, one};
    PowerBounds base{};
    if (power >= 0) {
        const Bound five{{0, uint64_t{5} << 61}, -125};
        base = {five, five};
    } else {
        // 0.2 = 0.00110011...: 2^130 / 5 cut down, and one more.
        constexpr uint64_t kFifth = 0xCCCCCCCCCCCCCCCCULL;
        base = {{{kFifth, kFifth}, -130}, {{kFifth + 1, kFifth}, -130}};
    }
    unsigned remaining =
        power >= 0 ? static_cast<unsigned>(power) : 0U - static_cast<unsigned>(power);
    while (remaining != 0) {
        if ((remaining & 1) != 0) {
            result.lower = multiplied(result.lower, base.lower, false);
            result.upper = multiplied(result.upper, base.upper, true);
        }
        remaining >>= 1;
        if (remaining != 0) {
            base.lower = multiplied(base.lower, base.lower, false);
            base.upper = multiplied(base.upper, base.upper, true);
        }
    }
    return result;
}

// Where the rest of a scaled value lies against one half.
enum class Rest { Below, Half, Above };

struct Scaled {
    uint64_t whole; // saturated at the largest 64-bit number
    Rest rest;
};

// significand x factor x 2^exponent, as its whole part and rest.
Scaled scaled(uint64_t significand, const Bound& factor, int exponent) {
    uint64_t product[3];
    multiplyWords(&significand, 1, factor.words, 2, product);
    const int total = exponent + factor.exponent;
    if (total >= 0)
        return {~uint64_t{0}, Rest::Below};
    const auto fraction = static_cast<std::size_t>(-total);
    if (fraction >= 192)
        return {0, Rest::Below};
    if (anyBitFrom(product, 3, fraction + 64))
        return {~uint64_t{0}, Rest::Below};
    const uint64_t whole = bitsFrom(product, 3, fraction);
    if (!bitAt(product, 3, fraction - 1))
        return {whole, Rest::Below};
    return {whole, anyBitBelow(product, 3, fraction - 1) ? Rest::Above : Rest::Half};
}

// Multi-word whole numbers for the exact case, the lowest word first.
using Words = std::vector<uint64_t>;

void multiplyBy(Words& number, uint64_t factor) {
    uint64_t carry = 0;
    for (uint64_t& word : number) {
        Wide term = wideProduct(word, factor);
        term.low += carry;
        term.high += term.low < carry ? 1 : 0;
        word = term.low;
        carry = term.high;
    }
    if (carry != 0)
        number.push_back(carry);
}

void shiftUp(Words& number, int bits) {
    const auto words = static_cast<std::size_t>(bits / 64);
    const int rest = bits % 64;
    if (rest != 0) {
        uint64_t carry = 0;
        for (uint64_t& word : number) {
            const uint64_t next = word >> (64 - rest);
            word = (word << rest) | carry;
            carry = next;
        }
        if (carry != 0)
            number.push_back(carry);
    }
    number.insert(number.begin(), words, 0);
}

std::size_t usedWords(const Words& number) {
    std::size_t count = number.size();
    while (count > 0 && number[count - 1] == 0)
        --count;
    return count;
}

int compare(const Words& a, const Words& b) {
    const std::size_t aCount = usedWords(a);
    const std::size_t bCount = usedWords(b);
    if (aCount != bCount)
        return aCount < bCount ? -1 : 1;
    for (std::size_t i = aCount; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a -= b, where b <= a.
void subtract(Words& a, const Words& b) {
    uint64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const uint64_t taken = i < b.size() ? b[i] : 0;
        const uint64_t difference = a[i] - taken - borrow;
        borrow = (a[i] < taken || (a[i] == taken && borrow != 0)) ? 1 : 0;
        a[i] = difference;
    }
}

Words powerOfFive(unsigned power) {
    constexpr uint64_t kFiveTo27 = 7450580596923828125ULL; // the largest power in 64 bits
    Words result{1};
    for (; power >= 27; power -= 27)
        multiplyBy(result, kFiveTo27);
    uint64_t last = 1;
    for (; power > 0; --power)
        last *= 5;
    multiplyBy(result, last);
    return result;
}

// significand x 10^-scale x 2^exponent exactly, from a whole part known not to
// be above the true one.
Scaled exactlyScaled(uint64_t significand, int exponent, int scale, uint64_t atLeast) {
    const Words five =
        powerOfFive(scale >= 0 ? static_cast<unsigned>(scale) : 0U - static_cast<unsigned>(scale));
    Words numerator{significand};
    Words denominator{1};
    if (scale >= 0) {
        denominator = five;
    } else {
        numerator.assign(five.size() + 1, 0);
        multiplyWords(&significand, 1, five.data(), five.size(), numerator.data());
    }
    const int twos = exponent - scale;
    if (twos >= 0)
        shiftUp(numerator, twos);
    else
        shiftUp(denominator, -twos);

    Words taken = denominator;
    multiplyBy(taken, atLeast);
    Words rest = numerator;
    subtract(rest, taken);
    uint64_t whole = atLeast;
    while (compare(rest, denominator) >= 0) {
        subtract(rest, denominator);
        ++whole;
    }
    shiftUp(rest, 1);
    const int order = compare(rest, denominator);
    return {whole, order < 0 ? Rest::Below : order == 0 ? Rest::Half : Rest::Above};
}

// floor(bits x log10(2)), give or take one; the formation corrects it.
int decimalExponentNear(int bits) {
    constexpr long long kLog10Of2Times2To32 = 1292913986LL;
    const long long product = static_cast<long long>(bits) * kLog10Of2Times2To32;
    return static_cast<int>(product >= 0 ? product / (1LL << 32)
                                         : -((-product + (1LL << 32) - 1) / (1LL << 32)));
}

// The first 18 significant digits of significand x 2^exponent; the
// significand's top bit is set.
DecimalDigits formedDigits(uint64_t significand, int exponent) {
    int scale = decimalExponentNear(exponent + 63) - (kFormedDigits - 1);
    for (;;) {
        const PowerBounds five = powerOfFiveBounds(-scale);
        const int twos = exponent - scale;
        const Scaled lower = scaled(significand, five.lower, twos);
        const Scaled upper = scaled(significand, five.upper, twos);
        if (upper.whole < kSmallestFormed) {
            --scale;
            continue;
        }
        if (lower.whole >= kBeyondFormed) {
            ++scale;
            continue;
        }
        const bool settled =
            five.lower == five.upper ||
            (lower.whole == upper.whole && lower.rest == upper.rest && lower.rest != Rest::Half);
        const Scaled value =
            settled ? lower : exactlyScaled(significand, exponent, scale, lower.whole);
        if (value.whole < kSmallestFormed) {
            --scale;
            continue;
        }
        if (value.whole >= kBeyondFormed) {
            ++scale;
            continue;
        }
        uint64_t digits = value.whole;
        if (value.rest == Rest::Above || (value.rest == Rest::Half && (digits & 1) != 0))
            ++digits;
        if (digits == kBeyondFormed) {
            digits = kSmallestFormed;
            ++scale;
        }
        return {digits, scale + kFormedDigits};
    }
}

} // namespace

std::optional<ExtendedValue> readDigitByDigit(std::string_view digits) {
    // While the value fits 64 bits nothing rounds: whole-number arithmetic is
    // the same.
    constexpr uint64_t kTimesTenFits = (~uint64_t{0} - 9) / 10;
    uint64_t whole = 0;
    std::size_t next = 0;
    while (next < digits.size() && whole <= kTimesTenFits)
        whole = whole * 10 + static_cast<uint64_t>(digits[next++] - '0');
    // A step that leaves the range makes the reading infinite. It only grows
    // from there.
    ExtendedValue value = ExtendedValue::of(whole, 0);
    while (next < digits.size() && value.exponent < kDigitsVanishFromExponent) {
        if (!value.isZero()) {
            multiplyByTen(value.significand, value.exponent);
            if (value.exponent > kMaxExponent)
                return std::nullopt;
        }
        value = plusDigit(value, digits[next++] - '0');
    }
    // From here on no digit reaches half a unit in the last place, and only
    // the times ten is left.
    for (; next < digits.size(); ++next) {
        multiplyByTen(value.significand, value.exponent);
        if (value.exponent > kMaxExponent)
            return std::nullopt;
    }
    return value;
}

ExtendedValue timesWhole(const ExtendedValue& value, uint64_t factor, bool negative) {
    const Wide product = wideProduct(value.significand, factor);
    return rounded(product.high, product.low, value.exponent, negative);
}

DecimalDigits decimalDigits(const ExtendedValue& value) {
    const ExtendedValue normal = ExtendedValue::of(value.significand, value.exponent);
    return formedDigits(normal.significand, normal.exponent);
}

} // namespace extended

ExtendedValue ExtendedValue::of(std::uint64_t significand, int exponent, bool negative) {
    if (significand == 0)
        return {negative, 0, 0};
    const int shift = 64 - extended::bitLength(significand);
    return {negative, significand << shift, exponent - shift};
}
