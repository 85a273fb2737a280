// SPDX-License-Identifier: MIT
#include "questionschedule.h"

#include <algorithm>

void drawQuestionSchedule(QuestionSlots& schedule, RandomSource& random, const SeedClock& clock) {
    random.seed(clock());
    for (auto& slot : schedule)
        slot = random.below(kQuestionCount);
    // Later slots still hold their first draws and take no part in the test for
    // slot k: only the final slots before it count.
    for (int k = 1; k < kQuestionCount; ++k) {
        const auto earlier = schedule.begin();
        while (std::find(earlier, earlier + k, schedule[k]) != earlier + k)
            schedule[k] = random.below(kQuestionCount);
    }
}

std::optional<int> questionAtStep(const QuestionSlots& schedule, int step) {
    const auto found = std::find(schedule.begin(), schedule.end(), step);
    if (found == schedule.end())
        return std::nullopt;
    return static_cast<int>(found - schedule.begin());
}
