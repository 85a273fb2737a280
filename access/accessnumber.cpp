// SPDX-License-Identifier: MIT
#include "accessnumber.h"

#include "common/kervistesterror.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The longest code text the extended format can hold: 4932 digits stay below
// its largest value of about 1.19E4932.
constexpr std::size_t kMaxCodeDigits = 4932;

// Significant digits formed before the cut to the 15 that are shown.
constexpr int kFormedDigits = 18;
constexpr int kShownDigits = 15;

KervisError invalidFloatError(const std::string& text) {
    return KervisError("'" + text + "' is not a valid floating point value");
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))

// The x87 precision control (bits 8 and 9 of its control word) rounds every
// long double result to a 24-, 53- or 64-bit significand. On Windows a process
// can run at 53 or 24 bits, since some DLLs and older run-times set it so, and
// long double would then round like double or float and give other numbers
// than the curator's. This sets 64 bits for as long as it lives and gives the
// caller's whole control word back on every way out, exceptions included.
class ExtendedPrecision {
public:
    ExtendedPrecision() {
        __asm__ __volatile__("fnstcw %0" : "=m"(callersWord_));
        const unsigned short extendedWord = callersWord_ | kPrecisionControl64Bits;
        __asm__ __volatile__("fldcw %0" : : "m"(extendedWord) : "memory");
    }
    ~ExtendedPrecision() { __asm__ __volatile__("fldcw %0" : : "m"(callersWord_) : "memory"); }
    ExtendedPrecision(const ExtendedPrecision&) = delete;
    ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

    // The value's arithmetic is finished here, under 64 bits, not moved past
    // the caller's setting coming back.
    static void settle(long double& value) { __asm__ __volatile__("" : "+m"(value)); }

private:
    static constexpr unsigned short kPrecisionControl64Bits = 0x0300;
    unsigned short callersWord_;
};

#else

// Elsewhere long double has no precision control to guard.
class ExtendedPrecision {
public:
    static void settle(long double&) {}
};

#endif

} // namespace

std::string nickCodeText(std::string_view nickCp1251) {
    std::string text;
    text.reserve(nickCp1251.size() * 3);
    for (const char character : nickCp1251)
        text += std::to_string(static_cast<unsigned char>(character));
    return text;
}

long double nickCodeNumber(std::string_view nickCp1251) {
    const ExtendedPrecision precision;
    const std::string text = nickCodeText(nickCp1251);
    if (text.empty() || text.size() > kMaxCodeDigits)
        throw invalidFloatError(text);
    // Long double is the x87 extended format itself, so every multiplication and
    // every addition below is rounded to it on its own, as the curator's number
    // was; there is no x87 fused multiply-add that could merge the two.
    long double value = 0.0L;
    for (const char digit : text) {
        value = value * 10.0L;
        value = value + static_cast<long double>(digit - '0');
    }
    ExtendedPrecision::settle(value);
    return value;
}

int timeSum(int day, int month, int hour, int slot) {
    return day + month + hour + slot - 1;
}

std::string numberText(long double value, char decimalSeparator) {
    // Never met by an access number; written as the run-time library writes them.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0L)
        return "0";

    std::string sign;
    if (value < 0) {
        sign = "-";
        value = -value;
    }

    // The first 18 significant digits, rounded to nearest: glibc converts the
    // exact binary value, so "%.17Le" gives exactly these, as "d.ddd...e+XX".
    char formed[64];
    std::snprintf(formed, sizeof formed, "%.*Le", kFormedDigits - 1, value);
    std::string digits;
    const char* cursor = formed;
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor >= '0' && *cursor <= '9')
            digits += *cursor;
    }
    // value = 0.d1d2... x 10^exponent
    int exponent = std::atoi(cursor + 1) + 1;

    // Cut to 15 by the 16th digit; a carry through a run of nines leaves 1 and
    // zeros, one digit further up.
    const bool roundUp = digits[kShownDigits] >= '5';
    digits.resize(kShownDigits);
    if (roundUp) {
        int position = kShownDigits - 1;
        while (position >= 0 && digits[position] == '9')
            digits[position--] = '0';
        if (position >= 0) {
            ++digits[position];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string text = sign;
    if (exponent >= -3 && exponent <= kShownDigits) {
        if (exponent >= 1) {
            if (count <= exponent) {
                text += digits;
                text.append(static_cast<std::size_t>(exponent - count), '0');
            } else {
                text += digits.substr(0, static_cast<std::size_t>(exponent));
                text += decimalSeparator;
                text += digits.substr(static_cast<std::size_t>(exponent));
            }
        } else {
            text += '0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-exponent), '0');
            text += digits;
        }
    } else {
        text += digits[0];
        if (count > 1) {
            text += decimalSeparator;
            text += digits.substr(1);
        }
        text += 'E';
        text += std::to_string(exponent - 1);
    }
    return text;
}

std::string accessNumber(std::string_view nickCp1251, int timeSum, char decimalSeparator) {
    const ExtendedPrecision precision;
    const long double number = nickCodeNumber(nickCp1251);
    // One multiplication, rounded once to the extended format.
    long double product = static_cast<long double>(timeSum) * number;
    ExtendedPrecision::settle(product);
    if (std::isinf(product))
        throw KervisError("Floating point overflow");
    return numberText(product, decimalSeparator);
}
