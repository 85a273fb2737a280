// SPDX-License-Identifier: MIT
#include "accessnumber.h"

#include "rules/common/kervistesterror.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The number's arithmetic is the extended format's in integers
// (rules/access/extendedvalue.h), so that the numbers are the same on every
// CPU and under any floating-point setting.

namespace {

using std::uint64_t;

// Of the formed digits, those shown.
constexpr int kShownDigits = 15;

KervisError invalidFloatError(const std::string& text) {
    return KervisError("'" + text + "' is not a valid floating point value");
}

} // namespace

std::string nickCodeText(std::string_view nickCp1251) {
    std::string text;
    text.reserve(nickCp1251.size() * 3);
    for (const char character : nickCp1251)
        text += std::to_string(static_cast<unsigned char>(character));
    return text;
}

ExtendedValue nickCodeNumber(std::string_view nickCp1251) {
    const std::string text = nickCodeText(nickCp1251);
    const std::optional<ExtendedValue> value =
        text.empty() ? std::nullopt : extended::readDigitByDigit(text);
    // An empty text, or one whose reading passed the largest value, is no
    // number of the format.
    if (!value)
        throw invalidFloatError(text);
    return *value;
}

int timeSum(int day, int month, int hour, int slot) {
    return day + month + hour + slot - 1;
}

ExtendedValue timeSumProduct(int timeSum, const ExtendedValue& number) {
    const bool negative = (timeSum < 0) != number.negative;
    const auto sum = static_cast<uint64_t>(static_cast<long long>(timeSum));
    const uint64_t magnitude = timeSum < 0 ? 0 - sum : sum;
    const ExtendedValue result = extended::timesWhole(number, magnitude, negative);
    if (result.exponent > extended::kMaxExponent)
        throw KervisError("Floating point overflow");
    return result;
}

std::string numberText(const ExtendedValue& value, char decimalSeparator) {
    if (value.isZero())
        return "0";
    const extended::DecimalDigits formed = extended::decimalDigits(value);
    std::string digits = std::to_string(formed.digits);
    // value = 0.d1d2... x 10^exponent
    int exponent = formed.exponent;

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

    std::string text = value.negative ? "-" : "";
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
    return numberText(timeSumProduct(timeSum, nickCodeNumber(nickCp1251)), decimalSeparator);
}
