// SPDX-License-Identifier: MIT
#pragma once

#include "rules/bank/questionbank.h"

#include <array>
#include <cstdint>
#include <string>

// Slot k holds the step (0 to 74) at which bank question k is shown.
using QuestionSlots = std::array<std::int32_t, kQuestionCount>;

// The test's run record, one for the process. Only the test run writes it.
struct RunState {
    std::int32_t stepNo = 0;
    std::int32_t totalQuestions = 0;
    std::int32_t currentQuestion = 0;
    QuestionSlots questionSchedule{};
    std::int32_t correctCount = 0;
    std::string resultCode; // Windows-1251 (in practice ASCII) answer groups
};
