// SPDX-License-Identifier: MIT
#pragma once

#include "page/memorypage.h"
#include "testrun/testrun.h"

#include <array>
#include <memory>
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

    // The page the view shows now, as HTML, and its name.
    std::string page() const;
    std::string pageName() const { return page_.displayedName(); }
    int pageLoadCount() const { return page_.loadCount(); }

    static std::string bankFingerprint();
    static std::string programVersion();

private:
    MemoryPage page_;
    std::unique_ptr<RandomSource> ownRandom_;
    TestRun run_;
    AnswerRows rows_{0, 1, 2, 3};
};

// The analysis of a code field's text on `run`'s page, `page`, as the page
// shows it once the press is over: the count, the page the analysis last
// wrote and the error box's text.
AnalysisShown analysisShown(TestRun& run, MemoryPage& page, const std::u16string& codeText);
