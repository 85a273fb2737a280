// SPDX-License-Identifier: MIT
#pragma once

#include "rules/page/memorypage.h"
#include "rules/testrun/testrun.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the page applies after a press, in UTF-8. The answers come top row
// first and carry no option number: the page names the checked answer by its
// row, so which caption is the right one never reaches the page's script.
struct PressShown {
    PressOutcome::Kind kind = PressOutcome::Kind::Question;
    // The progress labels, as on the desktop.
    int number = 0;
    int total = 0;
    std::array<std::string, 4> answers;
    // TestEnded only.
    std::string resultCode;
    int correctCount = 0;
    // The page the view shows after the press, as HTML, and its name.
    std::string pageName;
    std::string page;
};

// The analysis of a code as the page shows it, in UTF-8.
struct AnalysisShown {
    // The count as the desktop's score label last showed it.
    int correctCount = 0;
    std::string pageName;
    std::string page;
    // The text of the desktop's error box when the code stopped the analysis
    // ("'x' is not a valid integer value."); empty otherwise. The page is
    // what was written up to there, as on the desktop.
    std::string error;
};

// Where a run taken up after a reload stands, and so which screen it shows.
enum class RunStage {
    // The introduction and "Начать тестирование".
    Introduction,
    // A question and its answers.
    Question,
    // Past the last answer: the summary, the code and, if "Скопировать" was
    // pressed, its analysis.
    Result,
};

// What the page shows of a run taken up from its saved form.
struct ResumeShown {
    // False when the saved form was refused: the run is the new one it was.
    bool resumed = false;
    RunStage stage = RunStage::Introduction;
    // The question with its answers in their rows, or the summary and the
    // code, as the press that showed them gave them.
    PressShown shown;
    int checkedRow = 0;
    // Result only: the code field's text as it stood, and the analysis when
    // "Скопировать" had been pressed.
    std::u16string codeField;
    bool analysed = false;
    AnalysisShown analysis;
};

// The test run in a browser: the desktop's TestRun over the built-in bank with
// its page kept in memory, in the words the page's script uses. Constructing
// it is the program's start: the introduction shown and the order drawn.
class BrowserRun {
public:
    // `random` is the source of the order and the rows; null for the
    // system's entropy.
    explicit BrowserRun(RandomSource* random = nullptr);
    ~BrowserRun();
    BrowserRun(const BrowserRun&) = delete;
    BrowserRun& operator=(const BrowserRun&) = delete;

    // One press of the test button with the answer in `checkedRow` (0 to 3,
    // top to bottom) checked. Before the first question the option in row 0
    // is option 1, as the desktop's hidden q1 is checked.
    PressShown press(int checkedRow);

    // The analysis of the code field's text as typed or pasted, as
    // "Скопировать" runs it. The text comes in UTF-16, as the page holds it.
    AnalysisShown analyse(const std::u16string& codeText);

    // The closing sequence: the introduction written back, not shown.
    void close();

    // The run in its saved form (rules/testrun/savedrun.h), with the row checked on
    // screen and the code field's text, for the page to keep while the test
    // is under way.
    std::string state(int checkedRow, const std::u16string& codeField) const;

    // Takes up the run a saved form holds, on a run just constructed: its
    // page shown again and, past the last answer, its analysis run again.
    // A text that is not a saved run of this bank is refused and changes
    // nothing.
    ResumeShown resume(const std::string& savedText);

    // The page the view shows now, as HTML, and its name.
    std::string page() const;
    std::string pageName() const { return page_.displayedName(); }
    int pageLoadCount() const { return page_.loadCount(); }

private:
    void putAnswersInRows(PressShown& shown, const std::array<std::string, 4>& answers) const;

    MemoryPage page_;
    std::unique_ptr<RandomSource> ownRandom_;
    TestRun run_;
    AnswerRows rows_{0, 1, 2, 3};
    // The text "Скопировать" analysed last.
    std::optional<std::u16string> analysedText_;
};

// The analysis that `analyse` runs on `page`, as the page shows it once the
// press is over: the count it last handed `showCount`, the page it last wrote
// and the error box's text.
AnalysisShown analysisShown(
    MemoryPage& page,
    const std::function<void(const std::function<void(int correct)>& showCount)>& analyse);
