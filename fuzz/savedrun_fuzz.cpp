// SPDX-License-Identifier: MIT
// Arbitrary text as a browser tab's saved run. The reading takes a text only
// when it is exactly what the saved form writes for a run of this bank: a run
// it reads must be written back as the very same text, and its count and
// question on screen must follow from its code and order.
#include "fuzzcheck.h"
#include "rules/bank/bankfingerprint.h"
#include "rules/bank/questionbank.h"
#include "rules/testrun/questionschedule.h"
#include "rules/testrun/savedrun.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::string_view kHeader = "kervistest-run";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The header of this bank in front of an input that has none, so that the
    // seeds stay good for any bank; one that has a header is taken as it is.
    std::string text;
    if (input.substr(0, kHeader.size()) != kHeader)
        text = std::string(kHeader) + " 1 " + kQuestionBankFingerprint + "\n";
    text += input;

    const std::optional<SavedRun> run = readSavedRun(text, kQuestionBankFingerprint);
    if (!run)
        return 0;
    fuzzExpect(savedRunText(*run, kQuestionBankFingerprint) == text,
               "a saved run was read that its own form does not write back", text);
    const RunState& state = run->state;
    const int groups = std::max(state.stepNo, 0);
    fuzzExpect(state.resultCode.size() == static_cast<std::size_t>(groups) * 3,
               "the code does not answer the questions up to the step", text);
    int right = 0;
    for (std::size_t digit = 2; digit < state.resultCode.size(); digit += 3)
        right += state.resultCode[digit] == '1' ? 1 : 0;
    fuzzExpect(state.correctCount == right,
               "the count is not the number of right answers in the code", text);
    if (state.stepNo >= 0) {
        const auto shown =
            questionAtStep(state.questionSchedule, std::min(state.stepNo, kQuestionCount - 1));
        fuzzExpect(shown && *shown == state.currentQuestion,
                   "the question on screen is not the order's at the step", text);
    }
    return 0;
}
