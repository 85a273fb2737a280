// SPDX-License-Identifier: MIT
// The browser's run: the desktop's rules in the page's words. What the page is
// given after each press, which answer a checked row records, and the
// analysis with its error, over the built-in bank.
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/testrun/testrun.h"
#include "tests/scriptedrandom.h"
#include "web/browserrun.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <ostream>

namespace {

// Rows drawn in this order put option 1 in row 2, option 2 in row 0, option 3
// in row 3 and option 4 in row 1, without a redraw: from the top the page
// shows options 2, 4, 1 and 3.
const std::vector<int> kRowDraws = {2, 0, 3, 1};
const int kOptionInRow[] = {2, 4, 1, 3};

std::string utf8(const std::string& cp1251Text) {
    return cp1251::toUtf8(cp1251Text);
}

// ASCII as the page's script hands it over.
std::u16string typed(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The code's name for bank question k: k + 16 in two upper-case hex digits.
std::string codeOf(int question) {
    char name[3];
    std::snprintf(name, sizeof name, "%02X", question + 16);
    return name;
}

// A run whose order shows bank question 74 - s at step s, every press drawing
// kRowDraws.
class BrowserRunFixture : public ::testing::Test {
protected:
    BrowserRunFixture() : random(order()), run(&random) {}

    static std::vector<int> order() {
        std::vector<int> steps(kQuestionCount);
        std::iota(steps.rbegin(), steps.rend(), 0);
        return steps;
    }
    PressShown press(int row) {
        random.append(kRowDraws);
        return run.press(row);
    }

    const QuestionBank& bank = QuestionBank::builtIn();
    ScriptedRandom random;
    BrowserRun run;
};

TEST_F(BrowserRunFixture, StartsOnTheIntroduction) {
    EXPECT_EQ(run.page(), utf8(introductionLine()) + "\r\n");
    EXPECT_EQ(run.pageName(), "Инструкция");
    EXPECT_NE(run.page().find("Начать тестирование"), std::string::npos);
}

TEST_F(BrowserRunFixture, APressGivesTheNextQuestionWithItsAnswersTopRowFirst) {
    const PressShown first = press(0);
    EXPECT_EQ(first.kind, PressOutcome::Kind::Question);
    EXPECT_EQ(first.pageName, "Вопрос 1 из 75");
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.total, 75);
    EXPECT_EQ(first.page, utf8(bank.questionText(74)) + "\r\n");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(first.answers[row], utf8(bank.answer(74, kOptionInRow[row]))) << "row " << row;
    EXPECT_EQ(first.resultCode, "");
}

TEST_F(BrowserRunFixture, AWholeTestRecordsTheOptionInTheCheckedRow) {
    press(0);
    std::string expectedCode;
    int expectedRight = 0;
    PressShown last;
    for (int step = 0; step < kQuestionCount; ++step) {
        const int row = step % 4;
        expectedCode += codeOf(74 - step) + std::to_string(kOptionInRow[row]);
        expectedRight += kOptionInRow[row] == 1 ? 1 : 0;
        last = press(row);
        if (step + 1 < kQuestionCount) {
            ASSERT_EQ(last.kind, PressOutcome::Kind::Question) << "step " << step;
        }
    }
    EXPECT_EQ(last.kind, PressOutcome::Kind::TestEnded);
    EXPECT_EQ(last.pageName, "Результат");
    EXPECT_EQ(last.number, 76);
    EXPECT_EQ(last.resultCode, expectedCode);
    EXPECT_EQ(last.correctCount, expectedRight);
    EXPECT_EQ(last.page, utf8(summaryLine(expectedRight, 75)) + "\r\n");

    const PressShown closing = run.press(0);
    EXPECT_EQ(closing.kind, PressOutcome::Kind::Closing);
    run.close();
    // The introduction is written back but not shown: the page shown stays.
    EXPECT_EQ(run.page(), last.page);
}

TEST_F(BrowserRunFixture, TheAnalysisOfARightGroupCountsIt) {
    const AnalysisShown shown = run.analyse(typed(codeOf(3) + "1"));
    EXPECT_EQ(shown.correctCount, 1);
    EXPECT_EQ(shown.error, "");
    EXPECT_NE(shown.page.find("код неполный, в нём ответов: 1 из 75"), std::string::npos)
        << shown.page;
    EXPECT_EQ(shown.pageName, "Результат");
}

TEST_F(BrowserRunFixture, AnAnalysisStoppedByTheCodeKeepsWhatItShowedAndNamesTheFault) {
    const std::string wrongGroup = codeOf(5) + "2";
    const AnalysisShown shown = run.analyse(typed(codeOf(3) + "1" + wrongGroup + codeOf(6) + "x"));
    EXPECT_EQ(shown.correctCount, 1);
    EXPECT_EQ(shown.error, "'x' is not a valid integer value.");
    EXPECT_NE(shown.page.find(utf8(bank.answer(5, 2))), std::string::npos) << shown.page;
    EXPECT_EQ(shown.page.find("код неполный"), std::string::npos) << shown.page;
}

} // namespace

namespace {

// A second run in the browser, with draws of its own, that takes up what the
// fixture's run saved.
struct ResumingRun {
    ResumingRun() : random(identityOrder()), run(&random) {}
    // Draws that put bank question s at step s: every first draw 0, then
    // each slot's redraws until one is free.
    static std::vector<int> identityOrder() {
        std::vector<int> draws(kQuestionCount, 0);
        for (int k = 0; k < kQuestionCount; ++k)
            draws.push_back(k);
        return draws;
    }
    ScriptedRandom random;
    BrowserRun run;
};

} // namespace

TEST_F(BrowserRunFixture, ARunSavedAtQuestionSixtyIsTakenUpThereAndEndsWithTheSameCode) {
    press(0);
    for (int step = 0; step < 58; ++step)
        press(step % 4);
    const PressShown sixty = press(58 % 4);
    ASSERT_EQ(sixty.pageName, "Вопрос 60 из 75");
    const std::string saved = run.state(2, u"");

    ResumingRun again;
    const ResumeShown resumed = again.run.resume(saved);
    ASSERT_TRUE(resumed.resumed);
    EXPECT_EQ(resumed.stage, RunStage::Question);
    EXPECT_EQ(resumed.checkedRow, 2);
    EXPECT_EQ(resumed.shown.number, 60);
    EXPECT_EQ(resumed.shown.total, 75);
    EXPECT_EQ(resumed.shown.answers, sixty.answers);
    EXPECT_EQ(resumed.shown.pageName, sixty.pageName);
    EXPECT_EQ(resumed.shown.page, sixty.page);
    EXPECT_EQ(again.run.page(), run.page());

    PressShown original;
    PressShown taken;
    for (int step = 59; step < kQuestionCount; ++step) {
        random.append(kRowDraws);
        again.random.append(kRowDraws);
        original = run.press(step % 4);
        taken = again.run.press(step % 4);
        ASSERT_EQ(taken.answers, original.answers) << "step " << step;
    }
    EXPECT_EQ(taken.kind, PressOutcome::Kind::TestEnded);
    EXPECT_EQ(taken.resultCode, original.resultCode);
    EXPECT_EQ(taken.correctCount, original.correctCount);
}

TEST_F(BrowserRunFixture, ARunSavedAfterItsAnalysisShowsTheCodeFieldAndTheAnalysisAgain) {
    press(0);
    PressShown last;
    for (int step = 0; step < kQuestionCount; ++step)
        last = press(step % 4);
    ASSERT_EQ(last.kind, PressOutcome::Kind::TestEnded);
    const std::u16string edited = typed(last.resultCode.substr(0, 5) + "x");
    const AnalysisShown analysis = run.analyse(edited);
    ASSERT_EQ(analysis.error, "'x' is not a valid integer value.");
    const std::u16string field = typed(last.resultCode);

    ResumingRun again;
    const ResumeShown resumed = again.run.resume(run.state(0, field));
    ASSERT_TRUE(resumed.resumed);
    EXPECT_EQ(resumed.stage, RunStage::Result);
    EXPECT_EQ(resumed.shown.kind, PressOutcome::Kind::TestEnded);
    EXPECT_EQ(resumed.shown.resultCode, last.resultCode);
    EXPECT_EQ(resumed.shown.correctCount, last.correctCount);
    EXPECT_EQ(resumed.codeField, field);
    ASSERT_TRUE(resumed.analysed);
    EXPECT_EQ(resumed.analysis.correctCount, analysis.correctCount);
    EXPECT_EQ(resumed.analysis.page, analysis.page);
    EXPECT_EQ(resumed.analysis.error, analysis.error);
    EXPECT_EQ(resumed.analysis.pageName, "Результат");
}

TEST_F(BrowserRunFixture, ATextThatIsNoSavedRunLeavesTheNewRunAtItsIntroduction) {
    press(0);
    press(3);
    std::string saved = run.state(0, u"");
    saved.replace(saved.find("rows "), 6, "rows 9");

    ResumingRun again;
    const std::string introduction = again.run.page();
    const ResumeShown resumed = again.run.resume(saved);
    EXPECT_FALSE(resumed.resumed);
    EXPECT_EQ(again.run.page(), introduction);
    EXPECT_EQ(again.run.pageName(), "Инструкция");
}
