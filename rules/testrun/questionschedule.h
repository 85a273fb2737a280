// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/random.h"
#include "rules/testrun/runstate.h"

#include <optional>

// Draws the order of the questions: seeds the source once from the clock, makes
// 75 first draws, then redraws each slot k while it equals one of slots 0 to k - 1.
void drawQuestionSchedule(QuestionSlots& schedule, RandomSource& random, const SeedClock& clock);

// The bank question shown at `step`, or nothing when no slot holds that step.
std::optional<int> questionAtStep(const QuestionSlots& schedule, int step);
