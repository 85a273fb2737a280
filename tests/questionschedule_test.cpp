// SPDX-License-Identifier: MIT
#include "rules/testrun/questionschedule.h"
#include "scriptedrandom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace {

std::vector<int> range(int from, int to) { // from..to inclusive, either direction
    std::vector<int> values;
    for (int v = from;; v += from <= to ? 1 : -1) {
        values.push_back(v);
        if (v == to)
            break;
    }
    return values;
}

bool isPermutation(const QuestionSlots& schedule) {
    QuestionSlots sorted = schedule;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kQuestionCount; ++i) {
        if (sorted[i] != i)
            return false;
    }
    return true;
}

} // namespace

TEST(QuestionSchedule, SeedsOnceFromTheClockAndDrawsBelow75) {
    ScriptedRandom random(range(0, 74));
    QuestionSlots schedule{};
    drawQuestionSchedule(schedule, random, [] { return std::uint64_t{12345}; });
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{12345});
    EXPECT_EQ(random.calls(), 75u) << "no redraw";
    EXPECT_TRUE(
        std::all_of(random.bounds.begin(), random.bounds.end(), [](int n) { return n == 75; }));
    for (int k = 0; k < 75; ++k)
        EXPECT_EQ(schedule[k], k);
    EXPECT_EQ(questionAtStep(schedule, 10), 10);
}

TEST(QuestionSchedule, DescendingFirstDrawsNeedNoRedraw) {
    ScriptedRandom random(range(74, 0));
    QuestionSlots schedule{};
    drawQuestionSchedule(schedule, random, [] { return std::uint64_t{1}; });
    EXPECT_EQ(random.calls(), 75u);
    for (int k = 0; k < 75; ++k)
        EXPECT_EQ(schedule[k], 74 - k);
    EXPECT_EQ(questionAtStep(schedule, 0), 74);
}

TEST(QuestionSchedule, ARedrawComparesWithEarlierSlotsOnly) {
    // Slots 0 to 2 first draw 3, 3 and 9; slots 3 to 74 take every other value
    // but 0. Slot 1 is redrawn to 9 although slot 2 holds 9 at that moment; at
    // its own turn slot 2 equals slot 1 and is redrawn: 9 and 3 are taken, 0 is free.
    std::vector<int> draws = {3, 3, 9};
    for (int v = 1; v < 75; ++v) {
        if (v != 3 && v != 9)
            draws.push_back(v);
    }
    ASSERT_EQ(draws.size(), 75u);
    draws.insert(draws.end(), {9, 9, 3, 0});
    ScriptedRandom random(draws);
    QuestionSlots schedule{};
    drawQuestionSchedule(schedule, random, [] { return std::uint64_t{0}; });
    EXPECT_EQ(schedule[0], 3);
    EXPECT_EQ(schedule[1], 9);
    EXPECT_EQ(schedule[2], 0);
    EXPECT_EQ(schedule[3], 1);
    EXPECT_EQ(random.calls(), 79u);
    EXPECT_TRUE(isPermutation(schedule));
}

TEST(QuestionSchedule, EveryDrawIsAPermutationAndQuestionsAreFoundByStep) {
    StandardRandomSource random;
    std::uint64_t seed = 0;
    for (int run = 0; run < 200; ++run) {
        QuestionSlots schedule{};
        drawQuestionSchedule(schedule, random, [&] { return ++seed; });
        ASSERT_TRUE(isPermutation(schedule));
        for (int step = 0; step < 75; ++step)
            ASSERT_EQ(schedule[*questionAtStep(schedule, step)], step);
        EXPECT_FALSE(questionAtStep(schedule, 75).has_value());
        EXPECT_FALSE(questionAtStep(schedule, -1).has_value());
    }
}

// Every question equally likely at every step: a chi-square test over the
// 75 x 75 table of counts, with a fixed seed so the result is repeatable.
double scheduleChiSquare(RandomSource& random, int draws) {
    std::vector<long> counts(std::size_t{75} * 75, 0);
    std::uint64_t seed = 20261216;
    for (int run = 0; run < draws; ++run) {
        QuestionSlots schedule{};
        drawQuestionSchedule(schedule, random, [&] { return seed++; });
        for (int k = 0; k < 75; ++k)
            ++counts[k * 75 + schedule[k]];
    }
    const double expected = draws / 75.0;
    double chi = 0;
    for (const long count : counts) {
        const double deviation = static_cast<double>(count) - expected;
        chi += deviation * deviation / expected;
    }
    return chi;
}

// 74 x 74 = 5476 degrees of freedom: mean 5476, standard deviation about 105.
constexpr double kChiSquareLimit = 5476 + 5 * 105;

TEST(QuestionSchedule, EveryQuestionIsEquallyLikelyAtEveryStep) {
    StandardRandomSource random;
    EXPECT_LT(scheduleChiSquare(random, 15000), kChiSquareLimit);
}

TEST(QuestionSchedule, TheUniformityCheckCatchesABiasedSource) {
    // A source that now and then halves its value, favouring the low steps.
    class Biased : public RandomSource {
    public:
        void seed(std::uint64_t value) override { inner_.seed(value); }
        int below(int n) override {
            const int value = inner_.below(n);
            return inner_.below(20) == 0 ? value / 2 : value;
        }

    private:
        StandardRandomSource inner_;
    } biased;
    EXPECT_GT(scheduleChiSquare(biased, 15000), kChiSquareLimit);
}
