// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/random.h"
#include "rules/testrun/runstate.h"

#include <array>
#include <string>

// rows[j] is the row (0 to 3, top to bottom) of option j + 1.
using AnswerRows = std::array<int, 4>;

// Draws a row for each option, then redraws q2, q3 and q4 in turn until each
// differs from the rows drawn before it: all 24 arrangements equally likely.
AnswerRows drawAnswerRows(RandomSource& random);

// The option (1 to 4) standing in `row`.
int optionInRow(const AnswerRows& rows, int row);

// Records the answer to the question of the current step, if one is scheduled
// there: its question code and the checked option (1 to 4). Option 1 is the
// right answer and raises the count.
void recordAnswer(RunState& state, int checkedOption);

// The page line that ends a test.
std::string summaryLine(int correctCount, int questionCount);
