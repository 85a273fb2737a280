// SPDX-License-Identifier: MIT
#pragma once

#include "rules/bank/questionbank.h"
#include "rules/common/random.h"
#include "rules/page/pagename.h"
#include "rules/page/reportpage.h"
#include "rules/testrun/runstate.h"
#include "rules/testrun/teststep.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The question a press puts on screen, with its four answers in their rows.
struct QuestionShown {
    // The progress labels: the number of the question on screen and the total.
    // The press that ends the test counts one past the total.
    int number = 0;
    int total = 0;
    AnswerRows rows{};
    // answers[j] is the caption of option j + 1 (Windows-1251); option 1
    // carries the right answer.
    std::array<std::string, 4> answers;
    // The option in row 0: the one checked after the press.
    int topOption = 1;
};

// What one press of `next` asks the window to show.
struct PressOutcome {
    enum class Kind {
        // The next question is on screen.
        Question,
        // The last answer is recorded: the summary page and the result code.
        TestEnded,
        // Past the summary the press closes the window.
        Closing,
    };
    Kind kind = Kind::Question;
    // Question and TestEnded. On the press that ends the test the options are
    // placed and captioned once more before they are hidden.
    QuestionShown question;
    // TestEnded: the code for the code field and the number of right answers.
    std::string resultCode;
    int correctCount = 0;
    // TestEnded only: the error of a page that could not be written. The
    // test has ended all the same, and the caller rethrows this once the code
    // is in view.
    std::exception_ptr pageFailure;
};

// The test as the test window runs it, without any window: the run record,
// the page and the bank. The window forwards its presses here and shows what
// comes back.
class TestRun {
public:
    // `random` is the source of the question order and the answer rows; null
    // for the program's own. `clock` seeds it.
    TestRun(const QuestionBank& bank, PageOutput& page, RandomSource* random = nullptr,
            SeedClock clock = highResolutionClockReading);
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // The creation sequence: CurrentQuestion -100, the introduction page
    // written and shown, the question order drawn, StepNo -1. A page that
    // cannot be written throws KervisError once the order is drawn and StepNo
    // set, so the test can be taken all the same.
    void begin();

    // Takes up a run where `state` stands (one that readSavedRun gave, as a
    // reloaded page takes its test up): the record replaced and the page it
    // showed written and shown again, the introduction before the first
    // question, the question of the step, or the summary past the last
    // answer. Throws KervisError when the page cannot be written; the record
    // is taken all the same.
    void resume(const RunState& state);

    // One press of `next` with option `checkedOption` (1 to 4) checked: the
    // answer to the question on screen recorded, the rows drawn, the next
    // question's page written and shown. A page that cannot be written
    // mid-test throws KervisError and changes nothing: no answer recorded, the
    // same question and rows on screen. The press that ends the test ends it
    // even then (see PressOutcome::pageFailure).
    PressOutcome press(int checkedOption);

    // The analysis of the code field's text as typed or pasted
    // (analyseCodeText, rules/analysis/analysis.h) on this run's page; the run
    // record takes no part. `showCount` hears the count as it grows. Returns
    // the count; throws as analyseResultCode does.
    int analyse(std::u16string_view codeText, const std::function<void(int correct)>& showCount);

    // The closing sequence's page: the introduction written back, not shown.
    // Throws KervisError when it cannot be written.
    void close();

    const RunState& state() const { return state_; }
    const ReportPage& page() const { return page_; }
    const QuestionBank& bank() const { return bank_; }

private:
    QuestionShown questionShown(int number, const AnswerRows& rows) const;
    void showQuestionPage(int question, int number, int total);
    void showSummaryPage();

    const QuestionBank& bank_;
    ReportPage page_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource& random_;
    SeedClock clock_;
    RunState state_;
};

// The line the page starts with and returns to when the test window closes.
const std::string& introductionLine();
