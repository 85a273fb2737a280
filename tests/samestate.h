// SPDX-License-Identifier: MIT
#pragma once

#include "rules/testrun/runstate.h"

// Whether two runs stand at the same place: every field of the state.
inline bool sameState(const RunState& a, const RunState& b) {
    return a.stepNo == b.stepNo && a.totalQuestions == b.totalQuestions &&
           a.currentQuestion == b.currentQuestion && a.questionSchedule == b.questionSchedule &&
           a.correctCount == b.correctCount && a.resultCode == b.resultCode;
}
