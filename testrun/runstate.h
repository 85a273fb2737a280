// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kQuestionCount = 75;

// Slot k holds the step (0 to 74) at which bank question k is shown.
using QuestionSlots = std::array<std::int32_t, kQuestionCount>;

// The test's run record, one for the process, owned beside the test window.
struct RunState {
    std::int32_t StepNo = 0;
    std::int32_t TotalQuestions = 0;
    std::int32_t CurrentQuestion = 0;
    QuestionSlots QuestionSchedule{};
    std::int32_t CorrectCount = 0;
    std::string ResultCode; // Windows-1251 (in practice ASCII) answer groups
};
