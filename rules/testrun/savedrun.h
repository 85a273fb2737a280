// SPDX-License-Identifier: MIT
#pragma once

#include "rules/testrun/runstate.h"
#include "rules/testrun/teststep.h"

#include <optional>
#include <string>
#include <string_view>

// A run as its window shows it, in a form that can be kept while the test is
// under way and read back after the page that showed it was reloaded: the
// run record and what stands on screen around it.
struct SavedRun {
    RunState state;
    // The rows of the question on screen.
    AnswerRows rows{0, 1, 2, 3};
    // The row of the checked answer, 0 to 3, top first.
    int checkedRow = 0;
    // Past the last answer: the code field's text as it stands, and the text
    // the last analysis read, if "Скопировать" was pressed. Both are UTF-16, as
    // the window holds them, unpaired surrogates included.
    std::u16string codeField;
    std::optional<std::u16string> analysedText;
};

// The saved form: short ASCII lines naming the bank by its fingerprint, the
// step, the order, the answers given so far and what stands on screen. The
// count, the question on screen and the total are not kept: they follow from
// the rest.
std::string savedRunText(const SavedRun& run, std::string_view bankFingerprint);

// The run a saved form holds, or nothing when the text is not exactly one that
// savedRunText writes for a run of this bank: another fingerprint, a step
// outside the test, an order that is no arrangement of the 75 questions, a
// code that does not answer the order's questions up to the step, rows that
// are no arrangement of the four, or anything more or less. The text comes
// from outside the program (a browser keeps it), so nothing in it is trusted.
std::optional<SavedRun> readSavedRun(std::string_view text, std::string_view bankFingerprint);
