// SPDX-License-Identifier: MIT
#include "access/accessnumber.h"
#include "common/cp1251.h"

#include <benchmark/benchmark.h>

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

void BM_NumberText(benchmark::State& state) {
    const ExtendedValue value = timeSumProduct(70, nickCodeNumber(cyrillicNick(8)));
    for (auto _ : state)
        benchmark::DoNotOptimize(numberText(value, ','));
}
BENCHMARK(BM_NumberText);

} // namespace
