// SPDX-License-Identifier: MIT
// Arbitrary nick bytes (Windows-1251) through the access number, for every
// TimeSum from 1 to 70. The only errors are the designed conversion and
// overflow errors, each where the nick calls for it; every number text is
// well formed, within the rounding of 15 digits of the product, and grows with
// the TimeSum. The checks read the texts back with long double, the 80-bit
// format on the x86 machines that fuzz.
#include "fuzzcheck.h"
#include "rules/access/accessnumber.h"
#include "rules/common/kervistesterror.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr char kSeparator = ',';
// Below 10^4932 every code text is in range; from 10^4933 up none is. The
// largest value is about 1.19E4932.
constexpr std::size_t kDigitsAlwaysInRange = 4932;

// The digits after any leading zeros (code 0 writes "0").
std::size_t significantDigits(const std::string& codeText) {
    const std::size_t first = codeText.find_first_not_of('0');
    return first == std::string::npos ? 0 : codeText.size() - first;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, then a separator with more digits, then "E", an optional "-" and
// digits. An exponent form has one leading digit; no fraction ends in 0; at
// most 15 significant digits.
bool wellFormed(const std::string& text) {
    std::size_t i = 0;
    const auto digitRun = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    const std::size_t integerDigits = digitRun();
    if (integerDigits == 0)
        return false;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == kSeparator) {
        ++i;
        fractionDigits = digitRun();
        if (fractionDigits == 0 || text[i - 1] == '0')
            return false;
    }
    if (i < text.size() && text[i] == 'E') {
        ++i;
        if (integerDigits != 1 || text[0] == '0')
            return false;
        if (i < text.size() && text[i] == '-')
            ++i;
        const std::size_t exponentStart = i;
        if (digitRun() == 0 || (text[exponentStart] == '0' && i - exponentStart > 1))
            return false;
    } else if (integerDigits > 1 && text[0] == '0') {
        return false;
    }
    if (i != text.size())
        return false;
    std::size_t significant = integerDigits + fractionDigits;
    for (std::size_t j = 0; j < integerDigits && text[j] == '0'; ++j)
        --significant;
    return significant <= 15;
}

long double longDoubleOf(const ExtendedValue& value) {
    const long double magnitude =
        std::ldexp(static_cast<long double>(value.significand), value.exponent);
    return value.negative ? -magnitude : magnitude;
}

long double valueOf(std::string text) {
    for (char& c : text) {
        if (c == kSeparator)
            c = '.';
    }
    return std::strtold(text.c_str(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string nick(reinterpret_cast<const char*>(data), size);
    const std::string codeText = nickCodeText(nick);
    fuzzExpect(codeText.size() >= nick.size() && codeText.size() <= 3 * nick.size(),
               "a code text of the wrong length", codeText);
    for (const char c : codeText)
        fuzzExpect(isDigit(c), "a code text with a non-digit", codeText);

    long double previous = -1.0L;
    bool overflowed = false;
    for (int timeSum = 1; timeSum <= 70; ++timeSum) {
        std::string text;
        try {
            text = accessNumber(nick, timeSum, kSeparator);
        } catch (const KervisError& error) {
            const std::string message = error.what();
            if (message == "Floating point overflow") {
                // Only a nick whose number is near the top of the range gets here,
                // and every larger TimeSum overflows too.
                fuzzExpect(significantDigits(codeText) >= kDigitsAlwaysInRange - 1,
                           "an overflow of a small number", codeText);
                overflowed = true;
                continue;
            }
            // The code text is not a number at all: the same for every TimeSum.
            fuzzExpect(timeSum == 1, "a conversion error that depends on the TimeSum", message);
            fuzzExpect(
                carriesMessage(error, "'" + codeText + "' is not a valid floating point value"),
                "not the designed conversion error", message);
            fuzzExpect(codeText.empty() || significantDigits(codeText) > kDigitsAlwaysInRange,
                       "a conversion error for a code text in range", message);
            return 0;
        }
        fuzzExpect(!overflowed, "a number after an overflow at a smaller TimeSum", text);
        fuzzExpect(wellFormed(text), "a malformed number text", text);
        fuzzExpect(significantDigits(codeText) <= kDigitsAlwaysInRange + 1,
                   "a number of a code text beyond the range", codeText);

        const long double exact = longDoubleOf(timeSumProduct(timeSum, nickCodeNumber(nick)));
        const long double shown = valueOf(text);
        if (exact < 1e15L) {
            // Whole numbers below 10^15 are written out in full, exactly.
            fuzzExpect(text.find_first_not_of("0123456789") == std::string::npos,
                       "a number below 10^15 not in plain digits", text);
            fuzzExpect(shown == exact, "a plain number that is not the product", text);
        } else {
            fuzzExpect(text.find('E') != std::string::npos,
                       "a number from 10^15 up not in exponent form", text);
            fuzzExpect(std::fabs(shown - exact) <= exact * 6e-15L,
                       "a number text off the product by more than its rounding", text);
        }
        fuzzExpect(shown >= previous, "the number fell as the TimeSum grew", text);
        previous = shown;
    }
    return 0;
}
