// SPDX-License-Identifier: MIT
#include "rules/common/random.h"
#include "rules/testrun/questionschedule.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The start-up draw of the question order with the program's own source; each
// iteration gets a new seed, so the redraw loop runs as long as it does in use.
void BM_DrawQuestionSchedule(benchmark::State& state) {
    StandardRandomSource random;
    std::uint64_t seed = 0;
    const SeedClock clock = [&seed] { return ++seed; };
    QuestionSlots schedule{};
    for (auto _ : state) {
        drawQuestionSchedule(schedule, random, clock);
        benchmark::DoNotOptimize(schedule);
    }
}
BENCHMARK(BM_DrawQuestionSchedule)->Unit(benchmark::kMicrosecond);

void BM_QuestionAtStep(benchmark::State& state) {
    StandardRandomSource random;
    QuestionSlots schedule{};
    drawQuestionSchedule(schedule, random, [] { return std::uint64_t{42}; });
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(questionAtStep(schedule, step));
        step = (step + 1) % kQuestionCount;
    }
}
BENCHMARK(BM_QuestionAtStep);

} // namespace
