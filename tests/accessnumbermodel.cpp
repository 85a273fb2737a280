// SPDX-License-Identifier: MIT
#include "accessnumbermodel.h"

#include "rules/common/kervistesterror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <sstream>

// Writes the value as its sign, the significand as 16 zero-padded hex digits, then "p" and the
// binary exponent, so the text reads as significand × 2^exponent; for example significand 1 with
// exponent 0 prints 0x0000000000000001p0. Google Test finds this overload for failure messages
// about ExtendedValue.
void PrintTo(const ExtendedValue& value, std::ostream* out) {
    *out << (value.negative ? "-" : "") << "0x" << std::hex << std::setw(16) << std::setfill('0')
         << value.significand << std::dec << "p" << value.exponent;
}

namespace accessmodel {

namespace {

// Gives the PrintTo text as a string, so mismatch lines describe readings and products the same
// way as failure messages do.
std::string describe(const ExtendedValue& value) {
    std::ostringstream out;
    PrintTo(value, &out);
    return out.str();
}

// Texts of up to 40 digits are shown whole; a 4933-digit text shows its first 24 digits, "...",
// its last 8 and "(4933 digits)", which keeps each kept mismatch line short.
std::string describeCodeText(const std::string& codeText) {
    if (codeText.size() <= 40)
        return "code text " + codeText;
    return "code text " + codeText.substr(0, 24) + "..." + codeText.substr(codeText.size() - 8) +
           " (" + std::to_string(codeText.size()) + " digits)";
}

// SplitMix64: the same numbers on every machine and standard library.
class Draw {
public:
    // The seed alone fixes the whole sequence, so a block or crafted list drawn from the same seed
    // is the same on every run.
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and mixes the new state into one 64-bit result.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From `lowest` to `highest`, both included.
    std::uint64_t between(std::uint64_t lowest, std::uint64_t highest) {
        // Reduces the draw modulo the size of the range and shifts it up; between(1, 9) gives
        // next() % 9 + 1, one of 1 to 9.
        return lowest + next() % (highest - lowest + 1);
    }
    // Each character is next() % 10, so the text may begin with '0'; callers that need a fixed
    // count of significant digits put a nonzero digit in front.
    std::string digits(std::size_t count) {
        std::string text(count, '0');
        for (char& digit : text)
            digit = static_cast<char>('0' + next() % 10);
        return text;
    }

private:
    // The only state: every next() adds the step to it before mixing.
    std::uint64_t state_;
};

// Whole numbers in decimal, the lowest nine digits first: the edges of the
// range written out, apart from the binary arithmetic under test.
using Decimal = std::vector<std::uint32_t>;
// Limb base 10^9: each limb holds 0 to 999999999, which fits 32 bits and leaves room for a 29-bit
// shift plus carry in 64 bits.
constexpr std::uint32_t kNineDigits = 1000000000;

// Doubles the number in steps of at most 29 bits; for power 30 the first step gives {536870912},
// the second gives 1073741824, stored as {73741824, 1}.
Decimal powerOfTwo(int power) {
    Decimal number{1};
    while (power > 0) {
        // A limb is below 2^30, so a shift of 29 keeps limb × 2^step + carry well inside 64 bits.
        const int step = std::min(power, 29);
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : number) {
            const std::uint64_t term = (static_cast<std::uint64_t>(limb) << step) + carry;
            limb = static_cast<std::uint32_t>(term % kNineDigits);
            carry = term / kNineDigits;
        }
        // Any carry left after the top limb becomes new top limbs, one per base-10^9 digit.
        for (; carry != 0; carry /= kNineDigits)
            number.push_back(static_cast<std::uint32_t>(carry % kNineDigits));
        power -= step;
    }
    return number;
}

// a - b, where b <= a.
Decimal minus(Decimal a, const Decimal& b) {
    // Limb-by-limb subtraction with a borrow of 0 or 1; if b were larger the last borrow would be
    // lost. Zero top limbs are kept and only dropped by digitsOf.
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t limb = static_cast<std::int64_t>(a[i]) - borrow -
                            (i < b.size() ? static_cast<std::int64_t>(b[i]) : 0);
        borrow = limb < 0 ? 1 : 0;
        // A negative limb borrows one from the next limb: adding 10^9 brings it back into 0 to
        // 999999999.
        a[i] = static_cast<std::uint32_t>(limb + borrow * kNineDigits);
    }
    return a;
}

// Long division from the top limb down; the remainder is dropped, so the result is the floor.
// Since rest < divisor, rest × 10^9 + limb fits 64 bits. A divisor of 0 is never passed: callers
// skip TimeSum 0.
Decimal dividedBy(Decimal a, std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t term = rest * kNineDigits + a[i];
        a[i] = static_cast<std::uint32_t>(term / divisor);
        rest = term % divisor;
    }
    return a;
}

// The top limb is written as is, each lower limb padded to nine digits, so {5, 1} gives
// "1000000005".
std::string digitsOf(const Decimal& number) {
    std::string text;
    for (std::size_t i = number.size(); i-- > 0;) {
        std::string limb = std::to_string(number[i]);
        if (!text.empty())
            limb.insert(0, 9 - limb.size(), '0');
        text += limb;
    }
    // Leading zeros from zero top limbs are cut, but at least one digit stays, so a zero number
    // gives "0" rather than an empty text.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    return text.substr(first);
}

// digits + amount x 10^power, keeping the length (a carry out of the top is
// dropped, a borrow leaves leading zeros); |amount| < 10.
std::string movedBy(std::string digits, int amount, std::size_t power) {
    // Adds amount at the digit that is power places from the right and carries or borrows
    // leftward; movedBy("1999", 1, 2) turns the 9 at index 1 into 0 with carry 1, then the 1 into
    // 2, giving "2099". power must be below the length.
    int carry = amount;
    for (std::size_t i = digits.size() - 1 - power; carry != 0; --i) {
        int digit = digits[i] - '0' + carry;
        carry = 0;
        // A digit pushed below zero borrows from the digit to its left, one ten per borrow.
        while (digit < 0) {
            digit += 10;
            --carry;
        }
        // A digit above nine carries into the digit to its left.
        while (digit > 9) {
            digit -= 10;
            ++carry;
        }
        digits[i] = static_cast<char>('0' + digit);
        // Stops at the first digit, where a remaining carry is dropped and the unsigned index
        // would otherwise wrap.
        if (i == 0)
            break;
    }
    return digits;
}

// The smallest exact result that rounds to infinity, 2^16384 - 2^16319 (half
// a unit above the largest value), and the largest value, 2^16384 - 2^16320.
const Decimal& overflowThreshold() {
    // 2^16384 − 2^16319 is the 4933-digit edge; the static builds it once per process and later
    // calls share it.
    static const Decimal threshold = minus(powerOfTwo(16384), powerOfTwo(16319));
    return threshold;
}

const std::string& overflowThresholdDigits() {
    // Cached decimal text of the threshold, used for the reading's own edge cases.
    static const std::string digits = digitsOf(overflowThreshold());
    return digits;
}

const std::string& largestValueDigits() {
    // 2^16384 − 2^16320 equals the all-ones 64-bit significand at exponent 16320, the largest
    // finite value.
    static const std::string digits = digitsOf(minus(powerOfTwo(16384), powerOfTwo(16320)));
    return digits;
}

// The code text near `digits` in its 19th to 21st significant digits: the
// readings one or a few units in the last place apart.
std::vector<std::string> neighbours(const std::string& digits) {
    // Besides the text itself, each of the 19th, 20th and 21st digits from the left is moved by −4
    // to −1 and +1 to +4, giving 1 + 3 × 8 = 25 texts.
    std::vector<std::string> texts{digits};
    for (const std::size_t place : {19U, 20U, 21U}) {
        const std::size_t power = digits.size() - place;
        for (int amount = -4; amount <= 4; ++amount) {
            if (amount != 0)
                texts.push_back(movedBy(digits, amount, power));
        }
    }
    return texts;
}

// Exact while the result fits 64 bits, up to 10^19; callers ask for at most 19.
std::uint64_t powerOfTen(int power) {
    std::uint64_t result = 1;
    for (int i = 0; i < power; ++i)
        result *= 10;
    return result;
}

} // namespace

// formed holds the model's 18 rounded digits with exponent counting digits before the point (value
// = 0.d1d2… × 10^exponent). Only the 16th digit decides the 15-digit rounding. Example:
// "123456789012345678" with exponent 3 rounds to 123456789012346 and gives "123,456789012346".
std::string textOfFormedDigits(const std::string& formed, int exponent, bool negative) {
    if (formed.find_first_not_of('0') == std::string::npos)
        return "0";
    // 15 digits, raised when the 16th is 5 or more.
    std::string digits = formed.substr(0, 15);
    // formed must have at least 16 digits; formedDigits yields 18.
    if (formed[15] >= '5') {
        std::size_t position = digits.size();
        // Rounding up turns trailing nines into zeros and raises the first digit below them.
        while (position > 0 && digits[position - 1] == '9')
            digits[--position] = '0';
        // All fifteen were nines: the result is 1 followed by 14 zeros and the point moves one
        // place, so 999999999999999 at exponent 3 becomes 100000000000000 at exponent 4.
        if (position == 0) {
            digits = "1" + std::string(14, '0');
            ++exponent;
        } else {
            ++digits[position - 1];
        }
    }
    // Trailing zeros are cut; the first digit is never 0 here, since the all-zero text returned
    // early and %e starts with a nonzero digit.
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());
    std::string text = negative ? "-" : "";
    // Outside −3 to 15 the text is one digit, a comma part and E with exponent − 1, as the largest
    // value's exponent of 4933 gives E4932.
    if (exponent > 15 || exponent < -3) {
        text += digits.substr(0, 1);
        if (count > 1)
            text += "," + digits.substr(1);
        return text + "E" + std::to_string(exponent - 1);
    }
    // Small values keep a leading "0,": digits "5" at exponent −2 give "0,005".
    if (exponent <= 0)
        return text + "0," + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    // A whole number with fewer digits than its exponent is padded: "12" at exponent 5 gives
    // "12000".
    if (count <= exponent)
        return text + digits + std::string(static_cast<std::size_t>(exponent - count), '0');
    // Otherwise the comma goes after exponent digits: "12345" at exponent 2 gives "12,345".
    return text + digits.substr(0, static_cast<std::size_t>(exponent)) + "," +
           digits.substr(static_cast<std::size_t>(exponent));
}

// Each digit character becomes the byte of its value, '7' becoming byte 7, so a crafted digit text
// is turned into a nick of bytes 0 to 9.
std::string nickOfCodeText(const std::string& digits) {
    std::string nick;
    for (const char digit : digits)
        nick += static_cast<char>(digit - '0');
    return nick;
}

// Every TimeSum from −3 to 70, zero included: 74 values.
std::vector<int> everyTimeSum() {
    std::vector<int> sums;
    for (int sum = -3; sum <= 70; ++sum)
        sums.push_back(sum);
    return sums;
}

// Lengths from 1 to longest and bytes from 1 to 255, never 0; the same seed gives the same nicks.
std::vector<std::string> randomNicks(std::uint64_t seed, int count, int longest) {
    Draw draw(seed);
    std::vector<std::string> nicks;
    for (int i = 0; i < count; ++i) {
        std::string nick(draw.between(1, static_cast<std::uint64_t>(longest)), ' ');
        for (char& character : nick)
            character = static_cast<char>(draw.between(1, 255));
        nicks.push_back(nick);
    }
    return nicks;
}

// Fixed edge cases around the reading's range, the product's overflow for each TimeSum and the
// 18-digit rounding ties; codeText adds a case given by its digit text.
std::vector<NickCase> craftedNicks() {
    const std::vector<int> every = everyTimeSum();
    const std::vector<int> some{-3, -1, 1, 2, 3, 7, 10, 70};
    std::vector<NickCase> cases;
    const auto codeText = [&](const std::string& what, const std::string& digits,
                              const std::vector<int>& sums) {
        cases.push_back({what, nickOfCodeText(digits), sums});
    };
    // A fixed seed keeps the list identical on each call, which the split into parts relies on:
    // each part rebuilds the list and takes every parts-th case.
    Draw draw(36);

    // 1643 x "d" (100) and two spaces (32): 4933 digits, below the largest value.
    cases.push_back({"the 4933-digit nick", std::string(1643, 'd') + "  ", every});
    cases.push_back({"the longest z nick", std::string(1644, 'z'), every});
    cases.push_back({"z nick beyond the range", std::string(1644, 'z') + "\x01", every});

    // The reading's own edge: a last step times ten that reaches the
    // threshold overflows.
    for (const std::string& digits : neighbours(overflowThresholdDigits()))
        codeText("near the overflow threshold", digits, every);
    for (const std::string& digits : neighbours(largestValueDigits()))
        codeText("near the largest value", digits, every);

    // The product's edge for every TimeSum: readings near threshold / TimeSum.
    for (int sum = -3; sum <= 70; ++sum) {
        // TimeSum 0 has no overflow edge and would divide by zero.
        if (sum == 0)
            continue;
        // Only the magnitude matters for overflow, so −3 uses the same edge as 3.
        const auto divisor = static_cast<std::uint32_t>(sum < 0 ? -sum : sum);
        // floor(threshold / |TimeSum|); for TimeSum 2 this is 2^16383 − 2^16318, and the
        // neighbouring TimeSums are tried against it too.
        const std::string edge = digitsOf(dividedBy(overflowThreshold(), divisor));
        for (const std::string& digits : neighbours(edge))
            codeText("threshold / " + std::to_string(divisor), digits, {sum - 1, sum, sum + 1});
    }

    // 4925 to 4940 digits: in range or not by the value, not by the count.
    for (std::size_t length = 4925; length <= 4940; ++length) {
        // Around 4933 digits: some lengths stay in range by value, some pass it.
        codeText("nines", std::string(length, '9'), every);
        codeText("a power of ten", "1" + std::string(length - 1, '0'), every);
        codeText("ones", std::string(length, '1'), every);
        const std::string& largest = largestValueDigits();
        codeText("the largest value's digits",
                 length <= largest.size() ? largest.substr(0, length)
                                          : largest + std::string(length - largest.size(), '0'),
                 every);
        codeText("random digits after 1", "1" + draw.digits(length - 1), every);
        codeText("random digits after 11", "11" + draw.digits(length - 2), every);
        codeText("random digits after 118", "118" + draw.digits(length - 3), every);
        // A first digit of 1 to 9 keeps exactly length significant digits; these take only the
        // shorter TimeSum list.
        codeText("random digits", std::to_string(draw.between(1, 9)) + draw.digits(length - 1),
                 some);
        // 5 to 20 leading zeros before 4920 significant digits, so the count of characters alone
        // must not decide the range.
        codeText("leading zeros", std::string(length - 4920, '0') + "9" + draw.digits(4919), some);
    }

    // Powers of ten and runs of nines through the range.
    for (int zeros = 0; zeros <= 4934; ++zeros) {
        // The first 31 and the last 15 lengths take every TimeSum; the middle is sampled every 7th
        // or 13th length with a few TimeSums to bound the case count.
        const bool edge = zeros <= 30 || zeros >= 4920;
        if (edge || zeros % 7 == 0)
            codeText("a power of ten", "1" + std::string(static_cast<std::size_t>(zeros), '0'),
                     edge ? every : std::vector<int>{1, 2, 70});
        if (edge || zeros % 13 == 0)
            codeText("nines", std::string(static_cast<std::size_t>(zeros) + 1, '9'),
                     edge ? every : std::vector<int>{1, 70});
        // 10^(zeros+1) + 1 needs more significant bits as zeros grows, so the reading must round
        // it.
        if (zeros <= 30)
            codeText("a power of ten and one",
                     "1" + std::string(static_cast<std::size_t>(zeros), '0') + "1", every);
    }

    // Exact ties of the 18-digit rounding. TimeSum x code = 10q + 5 with 19
    // digits, from TimeSums ending in 5 and odd codes; 5 x (2q + 1) with q
    // ending in 499, where rounding the tie up raises the 15th digit.
    for (int sum = 5; sum <= 65; sum += 10) {
        // ceil(10^18 / sum) to floor((10^19 − 1) / sum) keeps code × sum at 19 digits; for sum 5
        // that is 2 × 10^17 to 1999999999999999999.
        const std::uint64_t lowest = (powerOfTen(18) + static_cast<std::uint64_t>(sum) - 1) /
                                     static_cast<std::uint64_t>(sum);
        const std::uint64_t highest = (powerOfTen(19) - 1) / static_cast<std::uint64_t>(sum);
        for (int i = 0; i < 40; ++i)
            codeText("a tie at 19 digits", std::to_string(draw.between(lowest, highest) | 1),
                     {sum});
    }
    for (int i = 0; i < 40; ++i) {
        // q has 18 digits ending in 499, and 5 × (2q + 1) = 10q + 5 has 19.
        const std::uint64_t q = draw.between(powerOfTen(14), powerOfTen(15) - 1) * 1000 + 499;
        codeText("a tie after 499", std::to_string(2 * q + 1), {5});
    }
    // 100q + 50 with 20 digits, exact since it is even below 2^65.
    for (const int sum : {10, 30, 50, 70}) {
        // The code starts past 10^19 / sum so the product has at least 20 digits, and stays near
        // twice 2^64 / sum so it stays below about 2^65.
        const std::uint64_t lowest = powerOfTen(19) / static_cast<std::uint64_t>(sum) + 10;
        const std::uint64_t highest =
            std::min(~std::uint64_t{0}, 2 * (~std::uint64_t{0} / static_cast<std::uint64_t>(sum)));
        for (int i = 0; i < 40; ++i) {
            std::uint64_t code = draw.between(lowest, highest - 10);
            // An odd code times 50, or a code ending in 5 times 10, 30 or 70, always ends in 50:
            // 30 × 15 = 450.
            code = sum == 50 ? (code | 1) : code - code % 10 + 5;
            codeText("a tie at 20 digits", std::to_string(code), {sum});
        }
    }
    return cases;
}

// Values given directly, bypassing the reading; where a text is given it is the program's expected
// text for the value itself.
std::vector<ValueCase> craftedValues() {
    // From tests/accessnumber_vectors.py --near-boundaries: the scaled value
    // lies this close to a half or a whole number, too close for anything but
    // exact arithmetic to tell its side.
    std::vector<ValueCase> cases = {
        {ExtendedValue::of(0xa3ff7f1507e2a440ULL, 16320), "7,62162597194396E4931"}, // 2^-65.5 half
        {ExtendedValue::of(0xa3b0337f5630efadULL, 16320), "7,60723082121633E4931"}, // 2^-63.8 whole
        {ExtendedValue::of(0xd21d0999cc7dee35ULL, 15999), "2,28577876102383E4835"}, // 2^-63.9 whole
        {ExtendedValue::of(0xd27e738a274fd4f1ULL, 15997), "5,72479596529364E4834"}, // 2^-66.5 half
        {ExtendedValue::of(0x87efcce49d6e036bULL, 12345), "1,60809986785534E3735"}, // 2^-64.5 half
        {ExtendedValue::of(0x97e64efcc0f5e685ULL, 12345), "1,79693753924883E3735"}, // 2^-66.5 whole
        {ExtendedValue::of(0xed4d5b38b14e2f59ULL, 7995), "9,28531851896776E2425"},  // 2^-65.7 half
        {ExtendedValue::of(0xbb4ff3116b1e8486ULL, 7994), "3,66464067637821E2425"},  // 2^-65.2 whole
        {ExtendedValue::of(0xf2d2aa7c31ad4196ULL, 4000), "2,30649267383377E1223"},  // 2^-66.4 whole
        {ExtendedValue::of(0xb544c4f8ce0e66acULL, 3999), "8,60904684932882E1222"},  // 2^-65.6 half
        {ExtendedValue::of(0xe9fc6a2bfaf19a82ULL, 997), "2,25826705174895E319"},    // 2^-67.3 whole
        {ExtendedValue::of(0xa2402ed42c5950e5ULL, 995), "3,91482236692961E318"},    // 2^-65.4 half
        {ExtendedValue::of(0xf16361a4dedf26f7ULL, 298), "8,85797636036748E108"},    // 2^-64.1 whole
        {ExtendedValue::of(0xf324bb0720dbe7feULL, 297), "4,46119385725679E108"},    // 2^-68.1 half
        {ExtendedValue::of(0xc566d58990524c38ULL, -300), "6,98283752724904E-72"},   // 2^-65.6 half
        {ExtendedValue::of(0xa18198bb137c7c9bULL, -300), "5,71308066060604E-72"},   // 2^-65.4 whole
        {ExtendedValue::of(0xa1bac266c27d2266ULL, -1001), "5,43805278568059E-283"}, // 2^-65.4 whole
        {ExtendedValue::of(0xa1bac266c27d2266ULL, -1002), "2,71902639284029E-283"}, // 2^-66.4 half
        {ExtendedValue::of(0x94840896cc9dcc01ULL, -8000),
         "6,15867059394402E-2390"}, // 2^-66.1 whole
        {ExtendedValue::of(0x94840896cc9dcc01ULL, -8001), "3,07933529697201E-2390"}, // 2^-67.1 half
        {ExtendedValue::of(0xbe87c76b96fa460cULL, -16001), "2,27343942272379E-4798"}, // 2^-65.1
        {ExtendedValue::of(0x9ef781683dd8406aULL, -16004), "2,37102226885579E-4799"}, // 2^-66.5
    };

    // Exact ties of the 18 digits: q + 1/2, 10q + 5 and 100q + 50 for
    // 18-digit q, every other one ending in 499.
    Draw draw(4932);
    // Two hundred ties: i % 3 picks (2q + 1) × 2^−1 = q + 1/2, (10q + 5) × 2^0, or (50q + 25) × 2
    // = 100q + 50; even i end q in 499.
    for (int i = 0; i < 200; ++i) {
        // For the 100q + 50 form q stops at 36 × 10^16, so 50q + 25 stays below 1.8 × 10^19 and
        // fits 64 bits.
        const std::uint64_t highest = i % 3 == 2 ? 36 * powerOfTen(16) : powerOfTen(18) - 1;
        std::uint64_t q = draw.between(powerOfTen(17), highest);
        if (i % 2 == 0)
            q = q - q % 1000 + 499;
        if (i % 3 == 0)
            cases.push_back({ExtendedValue::of(2 * q + 1, -1), ""});
        else if (i % 3 == 1)
            cases.push_back({ExtendedValue::of(10 * q + 5, 0), ""});
        else
            cases.push_back({ExtendedValue::of(50 * q + 25, 1), ""});
    }

    // Powers of ten that the format holds exactly, and their neighbours.
    for (int power = 0; power <= 27; ++power) {
        // 10^power = 5^power × 2^power, so 5^power as the significand is exact while it fits 64
        // bits; 5^27 is about 7.45 × 10^18, 5^28 would not fit.
        std::uint64_t five = 1;
        for (int i = 0; i < power; ++i)
            five *= 5;
        const ExtendedValue exact = ExtendedValue::of(five, power);
        cases.push_back({exact, ""});
        cases.push_back({{false, exact.significand + 1, exact.exponent}, ""});
        cases.push_back({ExtendedValue::of(exact.significand - 1, exact.exponent), ""});
    }
    // The largest value, and the smallest at full precision.
    cases.push_back({{false, ~std::uint64_t{0}, 16320}, "1,18973149535723E4932"});
    // Significand 1 at exponent −16382 is 2^−16382.
    cases.push_back({ExtendedValue::of(1, -16382), "3,36210314311209E-4932"});
    return cases;
}

// For each shift, quotient = floor((2^65 − 1) × 2^shift / |TimeSum|), kept only when it has
// exactly 64 bits, so quotient × 2^(16319 − shift) lies at the threshold over the TimeSum. TimeSum
// 3 keeps only shift 0: about 1.23 × 10^19.
std::vector<ExtendedValue> overflowEdgeValues(int timeSum) {
    // The threshold (2^65 - 1) x 2^16319 over the TimeSum, as a 64-bit
    // significand: the quotient of (2^65 - 1) x 2^shift for the shift that
    // leaves 64 bits, divided in 32-bit halves.
    const auto divisor = static_cast<std::uint64_t>(timeSum < 0 ? -timeSum : timeSum);
    std::vector<ExtendedValue> values;
    for (int shift = -2; shift <= 6; ++shift) {
        std::uint64_t quotient = 0;
        if (shift < 0) {
            // floor((2^65 - 1) / 2^-shift) = 2^(65 + shift) - 1
            quotient = (~std::uint64_t{0} >> (-1 - shift)) / divisor;
        } else {
            // 2^(65 + shift) - 2^shift = high x 2^32 + low
            const std::uint64_t high = (std::uint64_t{1} << (33 + shift)) - 1;
            // high × 2^32 + low equals the numerator, and high % divisor is below 70, so both
            // partial divisions fit 64 bits.
            const std::uint64_t low = (std::uint64_t{1} << 32) - (std::uint64_t{1} << shift);
            // An upper quotient of 33 bits or more means the whole quotient passes 2^64, too many
            // bits for this shift.
            if ((high / divisor) >> 32 != 0)
                continue;
            quotient = ((high / divisor) << 32) + (((high % divisor) << 32) + low) / divisor;
        }
        // Below 2^63 the quotient has fewer than 64 bits; another shift gives it.
        if (quotient < (std::uint64_t{1} << 63))
            continue;
        // Three significands below and three above, the latter in the next
        // binade where they pass the top of this one (a TimeSum of a power of
        // two puts the edge there).
        const int exponent = 16319 - shift;
        // How many units above the quotient still fit the 64-bit significand; for TimeSum 2 the
        // quotient is 2^64 − 1 and room is 0.
        const std::uint64_t room = ~std::uint64_t{0} - quotient;
        for (int offset = -3; offset <= 3; ++offset) {
            const auto up = static_cast<std::uint64_t>(offset < 0 ? 0 : offset);
            if (offset < 0)
                values.push_back(
                    ExtendedValue::of(quotient - static_cast<std::uint64_t>(-offset), exponent));
            else if (up <= room)
                values.push_back({false, quotient + up, exponent});
            else if (exponent < 16320)
                values.push_back({false, (std::uint64_t{1} << 63) + (up - room - 1), exponent + 1});
        }
    }
    return values;
}

// The program's code text and reading are compared with the model's reading of the same text; both
// must refuse together, or read the same value, before the products for each TimeSum are compared.
void Comparison::nick(const std::string& nick, const std::vector<int>& timeSums) {
    const std::string codeText = nickCodeText(nick);
    // subject() describes mismatches by this text while it is set; it is cleared before the local
    // goes away.
    codeText_ = &codeText;
    bool refused = false;
    std::string message;
    ExtendedValue reading;
    try {
        // The program may refuse the nick with a KervisError; its message is compared below.
        reading = nickCodeNumber(nick);
    } catch (const KervisError& error) {
        refused = true;
        message = error.message();
    }
    const bool modelReads = model_.read(codeText);
    // A refusal on either side counts one case. One side refusing alone is a mismatch; both
    // refusing must carry the invalid floating point value message.
    if (refused || !modelReads) {
        ++cases_;
        if (refused == modelReads)
            mismatch(subject() +
                     (refused ? ": refused, the model reads " + describe(model_.reading())
                              : ": read as " + describe(reading) + ", the model overflows"));
        else if (message != "'" + codeText + "' is not a valid floating point value")
            mismatch(subject() + ": refused with " + message.substr(0, 60));
    } else if (reading != model_.reading()) {
        // Different readings stop here: products of different readings would only repeat the
        // mismatch.
        ++cases_;
        mismatch(subject() + ": read as " + describe(reading) + ", the model " +
                 describe(model_.reading()));
    } else {
        // Each TimeSum adds one case in products.
        products(reading, timeSums);
        // The whole derivation is those steps.
        if (!timeSums.empty()) {
            // accessNumber on the nick must match numberText of timeSumProduct on the reading for
            // the first TimeSum, each taken as its text or its error message.
            std::string whole;
            try {
                whole = accessNumber(nick, timeSums.front(), ',');
            } catch (const KervisError& error) {
                whole = error.message();
            }
            std::string steps;
            try {
                steps = numberText(timeSumProduct(timeSums.front(), reading), ',');
            } catch (const KervisError& error) {
                steps = error.message();
            }
            if (whole != steps)
                mismatch(subject() + ": AccessNumber " + whole + ", its steps " + steps);
        }
    }
    // Later value cases are then described by value_.
    codeText_ = nullptr;
}

void Comparison::value(const ExtendedValue& value, const std::vector<int>& timeSums) {
    // Kept for subject(): codeText_ is null outside nick.
    value_ = value;
    model_.set(value);
    // The model must hold the value unchanged; if it does not, no products are compared for it.
    if (model_.reading() != value) {
        ++cases_;
        mismatch("the model took " + describe(value) + " as " + describe(model_.reading()));
        return;
    }
    products(value, timeSums);
}

std::string Comparison::subject() const {
    return codeText_ != nullptr ? describeCodeText(*codeText_) : "value " + describe(value_);
}

// Per TimeSum: the program's product or overflow against the model's, then equal binary products,
// then the program's text against the model's 18 digits rounded by textOfFormedDigits.
void Comparison::products(const ExtendedValue& reading, const std::vector<int>& timeSums) {
    for (const int sum : timeSums) {
        ++cases_;
        // Written out for a mismatch only: most cases have none.
        const auto where = [this, sum] { return subject() + ", TimeSum " + std::to_string(sum); };
        bool overflow = false;
        ExtendedValue product;
        try {
            product = timeSumProduct(sum, reading);
        } catch (const KervisError& error) {
            overflow = true;
            // Any KervisError counts as overflow for the agreement check, but one with another
            // message is also reported.
            if (error.message() != "Floating point overflow")
                mismatch(where() + ": " + error.message());
        }
        // Called even when the program overflowed, so the model's own overflow is known for
        // comparison.
        const bool modelFinite = model_.multiply(sum);
        if (overflow || !modelFinite) {
            if (overflow == modelFinite)
                mismatch(where() + (overflow ? ": overflow, the model " + describe(model_.product())
                                             : ": " + describe(product) + ", the model overflows"));
            continue;
        }
        if (product != model_.product()) {
            mismatch(where() + ": " + describe(product) + ", the model " +
                     describe(model_.product()));
            continue;
        }
        int exponent = 0;
        const std::string formed = model_.formedDigits(exponent);
        const std::string expected = textOfFormedDigits(formed, exponent, product.negative);
        const std::string text = numberText(product, ',');
        if (text != expected) {
            std::ostringstream line;
            line << where() << ": " << text << ", the model " << expected << " from " << formed;
            mismatch(line.str());
        }
    }
}

// Every mismatch is counted, but only the first 20 lines are kept, so the report stays short.
void Comparison::mismatch(const std::string& text) {
    ++mismatches_;
    if (kept_.size() < 20)
        kept_.push_back(text);
}

std::string Comparison::report() const {
    std::string text =
        std::to_string(mismatches_) + " mismatches in " + std::to_string(cases_) + " cases";
    for (const std::string& line : kept_)
        text += "\n  " + line;
    return text;
}

// Eight blocks of 500 nicks up to 1700 bytes and two of 2500 nicks up to 24 bytes, each with its
// own seed.
const std::vector<RandomBlock>& randomBlocks() {
    static const std::vector<RandomBlock> blocks = {
        {1, 500, 1700}, {2, 500, 1700}, {3, 500, 1700}, {4, 500, 1700}, {5, 500, 1700},
        {6, 500, 1700}, {7, 500, 1700}, {8, 500, 1700}, {9, 2500, 24},  {10, 2500, 24},
    };
    return blocks;
}

// Used as the test name suffix, for example "Seed9UpTo24"; distinct seeds keep the names distinct.
std::string blockName(const RandomBlock& block) {
    return "Seed" + std::to_string(block.seed) + "UpTo" + std::to_string(block.longest);
}

void PrintTo(const RandomBlock& block, std::ostream* out) {
    *out << block.count << " nicks of 1 to " << block.longest << " bytes, seed " << block.seed;
}

// Each nick adds at least one case, so fewer cases than nicks would mean nicks were skipped.
void expectRandomBlockMatches(Model& model, const RandomBlock& block) {
    Comparison comparison(model);
    for (const std::string& nick : randomNicks(block.seed, block.count, block.longest))
        comparison.nick(nick, everyTimeSum());
    EXPECT_EQ(comparison.mismatches(), 0) << comparison.report();
    EXPECT_GE(comparison.cases(), block.count);
}

// Part p takes cases p, p + parts, p + 2 × parts and so on, so the parts together cover the list
// once.
void expectCraftedNicksMatch(Model& model, int part, int parts) {
    Comparison comparison(model);
    const std::vector<NickCase> cases = craftedNicks();
    for (std::size_t i = static_cast<std::size_t>(part); i < cases.size();
         i += static_cast<std::size_t>(parts))
        comparison.nick(cases[i].nick, cases[i].timeSums);
    EXPECT_EQ(comparison.mismatches(), 0) << comparison.report();
    EXPECT_GT(comparison.cases(), 5000);
}

void expectCraftedValuesMatch(Model& model) {
    Comparison comparison(model);
    for (const ValueCase& c : craftedValues()) {
        // Four TimeSums per value: 1, 7, 70 and −3.
        comparison.value(c.value, {1, 7, 70, -3});
        if (!c.text.empty()) {
            EXPECT_EQ(numberText(c.value, ','), c.text) << ::testing::PrintToString(c.value);
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << comparison.report();
    EXPECT_GT(comparison.cases(), 1000);
}

void expectOverflowEdgesMatch(Model& model) {
    Comparison comparison(model);
    for (int sum = -3; sum <= 70; ++sum) {
        if (sum == 0)
            continue;
        const std::vector<ExtendedValue> values = overflowEdgeValues(sum);
        int finite = 0;
        for (const ExtendedValue& value : values) {
            comparison.value(value, {sum});
            // The model still holds the value from comparison.value, so this counts finite
            // products per TimeSum.
            finite += model.multiply(sum) ? 1 : 0;
        }
        // Each TimeSum's edge values must contain at least one finite product.
        EXPECT_GT(finite, 0) << "TimeSum " << sum;
        // Beyond the largest value there is none to multiply by 1.
        if (sum != 1 && sum != -1) {
            // Every other TimeSum must also see at least one overflow among its edge values.
            EXPECT_LT(finite, static_cast<int>(values.size())) << "TimeSum " << sum;
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << comparison.report();
}

} // namespace accessmodel
