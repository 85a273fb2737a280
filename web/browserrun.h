// SPDX-License-Identifier: MIT
#pragma once

#include "page/memorypage.h"
#include "testrun/testrun.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// What the page applies after a press, in UTF-8. The answers come top row
// first and carry no option number: the page names the checked answer by its
// row, so which caption is the right one never reaches the page's script.
struct PressShown {
    // "question", "ended" (the summary and the code) or "closing".
    std::string kind;
    // The progress labels and the page's number, as on the desktop.
    int number = 0;
    int total = 0;
    int pageNumber = 0;
    std::array<std::string, 4> answers;
    // "ended" only.
    std::string resultCode;
    int correctCount = 0;
    // "introduction", "question" or "result": what the page area is named for.
    std::string pageKind;
    // The page shown, as HTML.
    std::string page;
};

// The analysis of a code as the page shows it, in UTF-8.
struct AnalysisShown {
    // The count as the desktop's score label last showed it.
    int correctCount = 0;
    std::string page;
    // The text of the desktop's error box when the code stopped the analysis
    // ("'x' is not a valid integer value."); empty otherwise. What was shown up
    // to there stays shown.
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

    // The analysis of the code field's text, as "Скопировать" runs it.
    AnalysisShown analyse(const std::string& codeUtf8);

    // The closing sequence: the introduction written back.
    void close();

    // The page shown last, as HTML.
    std::string page() const;
    int pageShowCount() const { return page_.showCount(); }

    static std::string bankFingerprint();
    static std::string programVersion();

private:
    MemoryPage page_;
    std::unique_ptr<RandomSource> ownRandom_;
    TestRun run_;
    AnswerRows rows_{0, 1, 2, 3};
};

// The page's lines as the desktop's page file holds them (each line followed
// by CR LF), in UTF-8: the HTML the page area shows.
std::string pageHtml(const std::vector<std::string>& linesCp1251);

// The code field's text as the desktop converts it: a character without a
// Windows-1251 code becomes '?'.
std::string codeFieldBytes(const std::string& utf8);
