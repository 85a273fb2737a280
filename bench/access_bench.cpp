// SPDX-License-Identifier: MIT
#include "rules/access/accessnumber.h"
#include "rules/common/cp1251.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A Cyrillic nick of `length` characters: every code has three digits, the
// longest code text per character.
std::string cyrillicNick(int length) {
    const std::string letters = *cp1251::fromUtf8("КервисМодераторНик");
    std::string nick;
    for (int i = 0; i < length; ++i)
        nick += letters[static_cast<std::size_t>(i) % letters.size()];
    return nick;
}

// The longest nick the generator takes: 1643 characters of code 100 and two
// spaces, 4933 digits, just below the top of the range.
const std::string kLongestNick = std::string(1643, 'd') + "  ";

void BM_NickCodeNumber(benchmark::State& state) {
    const std::string nick = cyrillicNick(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(nickCodeNumber(nick));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// A usual nick, a long one, and close to the longest the extended format holds.
BENCHMARK(BM_NickCodeNumber)->Arg(8)->Arg(32)->Arg(1600);

// What "Получить" computes: the product for the latest slot of the year and
// its text.
void BM_AccessNumber(benchmark::State& state) {
    const std::string nick = cyrillicNick(static_cast<int>(state.range(0)));
    const int latestSlot = timeSum(31, 12, 23, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(accessNumber(nick, latestSlot, ','));
}
BENCHMARK(BM_AccessNumber)->Arg(8)->Arg(32)->Arg(1600);

void BM_AccessNumberLongestNick(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(accessNumber(kLongestNick, 1, ','));
}
BENCHMARK(BM_AccessNumberLongestNick);

void BM_NumberText(benchmark::State& state) {
    const ExtendedValue value = timeSumProduct(70, nickCodeNumber(cyrillicNick(8)));
    for (auto _ : state)
        benchmark::DoNotOptimize(numberText(value, ','));
}
BENCHMARK(BM_NumberText);

void BM_NumberTextTopOfTheRange(benchmark::State& state) {
    const ExtendedValue value = nickCodeNumber(kLongestNick);
    for (auto _ : state)
        benchmark::DoNotOptimize(numberText(value, ','));
}
BENCHMARK(BM_NumberTextTopOfTheRange);

#if defined(__x86_64__) || defined(__i386__)

// The baseline: the access number as it was computed before, with the x87's
// long double (80-bit only on x86) and the C library's digits, at the
// precision the process runs with.
std::string longDoubleNumberText(long double value) {
    char formed[64];
    std::snprintf(formed, sizeof formed, "%.17Le", value);
    std::string digits;
    const char* cursor = formed;
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor >= '0' && *cursor <= '9')
            digits += *cursor;
    }
    int exponent = std::atoi(cursor + 1) + 1;
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int position = 14;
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
    // An access number is 1 or more: plain digits below 10^15, else the
    // exponent form.
    if (exponent <= 15) {
        return digits + std::string(static_cast<std::size_t>(exponent) - digits.size(), '0');
    }
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "," + digits.substr(1);
    return text + "E" + std::to_string(exponent - 1);
}

std::string longDoubleAccessNumber(const std::string& nick, int sum) {
    const std::string text = nickCodeText(nick);
    long double value = 0.0L;
    for (const char digit : text) {
        value = value * 10.0L;
        value = value + static_cast<long double>(digit - '0');
    }
    const long double product = static_cast<long double>(sum) * value;
    if (std::isinf(product))
        return "Floating point overflow";
    return longDoubleNumberText(product);
}

void BM_LongDoubleAccessNumber(benchmark::State& state) {
    const std::string nick = cyrillicNick(static_cast<int>(state.range(0)));
    const int latestSlot = timeSum(31, 12, 23, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(longDoubleAccessNumber(nick, latestSlot));
}
BENCHMARK(BM_LongDoubleAccessNumber)->Arg(8)->Arg(32)->Arg(1600);

void BM_LongDoubleAccessNumberLongestNick(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(longDoubleAccessNumber(kLongestNick, 1));
}
BENCHMARK(BM_LongDoubleAccessNumberLongestNick);

#endif

} // namespace
