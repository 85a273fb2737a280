// SPDX-License-Identifier: MIT
// The test run without any window: what start-up begins, what each press
// records and shows, and what a press does when its page cannot be written.
#include "pagefixture.h"
#include "rules/bank/questionbank.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/memorypage.h"
#include "rules/testrun/testrun.h"
#include "samestate.h"
#include "scriptedrandom.h"
#include "system/pagefile/pagefile.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// A page in memory whose writes can be made to fail, as a file that a virus
// scanner holds for a moment fails.
class FlakyPage : public PageOutput {
public:
    void write(const std::vector<std::string>& lines) override {
        if (failing)
            throw KervisError("Stream write error");
        written = lines;
    }
    void show(const std::string& name) override {
        shown = written;
        shownName = name;
        ++shows;
    }
    bool failing = false;
    std::vector<std::string> written;
    std::vector<std::string> shown;
    std::string shownName;
    int shows = 0;
};

// Rows drawn in this order put option 1 in row 2, option 2 in row 0, option 3
// in row 3 and option 4 in row 1, without a redraw.
const std::vector<int> kRowDraws = {2, 0, 3, 1};

// A run over the built-in bank whose order shows bank question 74 - s at step s.
class TestRunFixture : public ::testing::Test {
protected:
    TestRunFixture() : run(QuestionBank::builtIn(), page, &random, [this] { return ++tick; }) {
        std::vector<int> order(kQuestionCount);
        std::iota(order.rbegin(), order.rend(), 0);
        random.append(order);
    }

    // A press with `option` checked; the rows it draws are kRowDraws.
    PressOutcome pressWith(int option) {
        random.append(kRowDraws);
        return run.press(option);
    }

    const QuestionBank& bank = QuestionBank::builtIn();
    ScriptedRandom random;
    std::uint64_t tick = 0;
    FlakyPage page;
    TestRun run;
};

} // namespace

TEST_F(TestRunFixture, BeginningShowsTheIntroductionAndDrawsTheOrder) {
    run.begin();
    EXPECT_EQ(page.shown, std::vector<std::string>{introductionLine()});
    EXPECT_EQ(page.shownName, "Инструкция");
    EXPECT_EQ(run.page().lines(), std::vector<std::string>{introductionLine()});
    EXPECT_EQ(run.state().stepNo, -1);
    EXPECT_EQ(run.state().currentQuestion, -100);
    EXPECT_EQ(run.state().totalQuestions, 0);
    EXPECT_EQ(run.state().correctCount, 0);
    EXPECT_TRUE(run.state().resultCode.empty());
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{1}) << "seeded once, from the clock";
    EXPECT_EQ(run.state().questionSchedule[0], 74) << "the scripted draws, in slot order";
    EXPECT_EQ(run.state().questionSchedule[74], 0);
}

TEST_F(TestRunFixture, AFailingIntroductionStillDrawsTheOrder) {
    page.failing = true;
    EXPECT_THROW(run.begin(), KervisError);
    EXPECT_EQ(run.state().stepNo, -1);
    EXPECT_EQ(run.state().currentQuestion, -100);
    EXPECT_EQ(run.state().questionSchedule[0], 74) << "the order is drawn all the same";
    EXPECT_EQ(random.calls(), 75u);
    EXPECT_EQ(page.shows, 0) << "the page was never shown";
}

// Each press records the answer to the question the press before it put on
// the page, then shows the next question's page and its answers in the rows
// drawn: record, advance, page, answers.
TEST_F(TestRunFixture, EachPressRecordsTheQuestionThePressBeforeShowed) {
    run.begin();
    std::string expectedCode;
    int expectedRight = 0;
    for (int press = 1; press <= 75; ++press) {
        const int option = press % 4 + 1;
        const RunState before = run.state();
        const PressOutcome outcome = pressWith(option);
        if (press > 1) {
            expectedCode += questionCode(before.currentQuestion) + std::to_string(option);
            expectedRight += option == 1;
        }
        ASSERT_EQ(outcome.kind, PressOutcome::Kind::Question) << "press " << press;
        const int shown = 75 - press;
        EXPECT_EQ(run.state().stepNo, press - 1);
        EXPECT_EQ(run.state().currentQuestion, shown);
        EXPECT_EQ(run.state().resultCode, expectedCode);
        EXPECT_EQ(run.state().correctCount, expectedRight);
        EXPECT_EQ(page.shown, std::vector<std::string>{bank.questionText(shown)});
        EXPECT_EQ(page.shownName, "Вопрос " + std::to_string(press) + " из 75");
        EXPECT_EQ(outcome.question.number, press);
        EXPECT_EQ(outcome.question.total, 75);
        EXPECT_EQ(outcome.question.rows, (AnswerRows{2, 0, 3, 1}));
        EXPECT_EQ(outcome.question.topOption, 2);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(outcome.question.answers[j], bank.answer(shown, j + 1));
    }
    EXPECT_EQ(random.seeds.size(), 76u) << "the order once, then every press";
}

TEST_F(TestRunFixture, TheLastAnswerEndsTheTestAndTheNextPressCloses) {
    run.begin();
    for (int press = 1; press <= 75; ++press)
        pressWith(1);
    const PressOutcome end = pressWith(3);
    EXPECT_EQ(end.kind, PressOutcome::Kind::TestEnded);
    EXPECT_EQ(run.state().stepNo, 75);
    EXPECT_EQ(end.resultCode, run.state().resultCode);
    EXPECT_EQ(end.resultCode.size(), 225u);
    EXPECT_EQ(end.resultCode.substr(222), "103") << "bank question 0, last, third answer";
    EXPECT_EQ(end.correctCount, 74);
    EXPECT_EQ(end.question.number, 76) << "one past the total, hidden at once";
    EXPECT_EQ(page.shown, std::vector<std::string>{summaryLine(74, 75)});
    EXPECT_EQ(page.shownName, "Результат");
    EXPECT_FALSE(end.pageFailure);

    const PressOutcome closing = run.press(1);
    EXPECT_EQ(closing.kind, PressOutcome::Kind::Closing);
    EXPECT_EQ(run.state().stepNo, 76);
    EXPECT_EQ(run.state().resultCode, end.resultCode) << "nothing is recorded";
    run.close();
    EXPECT_EQ(page.written, std::vector<std::string>{introductionLine()});
    EXPECT_EQ(page.shown, std::vector<std::string>{summaryLine(74, 75)}) << "written, not shown";
}

// A press whose page cannot be written changes nothing, and the press after
// it goes on as if it had never happened: the code holds exactly the answers
// given to the questions shown, in the order shown.
TEST_F(TestRunFixture, APressWhosePageCannotBeWrittenChangesNothing) {
    run.begin();
    std::string expectedCode;
    int onScreen = -1;
    for (int press = 1; press <= 76; ++press) {
        const int option = press % 4 + 1;
        // Every third press fails once first, twice in a row on the fourth.
        for (int failures = press % 3 == 0 ? (press % 4 == 0 ? 2 : 1) : 0; failures > 0;
             --failures) {
            const RunState before = run.state();
            const std::vector<std::string> lines = run.page().lines();
            const std::vector<std::string> shown = page.shown;
            page.failing = true;
            EXPECT_THROW(pressWith(option), KervisError) << "press " << press;
            page.failing = false;
            EXPECT_TRUE(sameState(run.state(), before)) << "press " << press;
            EXPECT_EQ(run.page().lines(), lines);
            EXPECT_EQ(page.shown, shown);
        }
        pressWith(option);
        if (onScreen >= 0)
            expectedCode += questionCode(onScreen) + std::to_string(option);
        onScreen = run.state().currentQuestion;
        EXPECT_EQ(run.state().resultCode, expectedCode);
        if (press < 76) {
            EXPECT_EQ(page.shown, std::vector<std::string>{bank.questionText(onScreen)});
        }
    }
    EXPECT_EQ(run.state().stepNo, 75);
    EXPECT_EQ(run.state().resultCode.size(), 225u);
}

// The press that records the last answer ends the test even when no page can
// be written: the code reaches the caller, with the error to show after it.
TEST_F(TestRunFixture, TheEndingPressEndsTheTestWhenItsPageFails) {
    run.begin();
    for (int press = 1; press <= 75; ++press)
        pressWith(1);
    const std::vector<std::string> lastQuestion = page.shown;
    page.failing = true;
    const PressOutcome end = pressWith(2);
    EXPECT_EQ(end.kind, PressOutcome::Kind::TestEnded);
    EXPECT_EQ(run.state().stepNo, 75);
    EXPECT_EQ(end.resultCode.size(), 225u);
    EXPECT_EQ(end.resultCode, run.state().resultCode);
    ASSERT_TRUE(end.pageFailure);
    EXPECT_THROW(std::rethrow_exception(end.pageFailure), KervisError);
    EXPECT_EQ(page.shown, lastQuestion) << "the last page shown stays";
    EXPECT_EQ(page.shownName, "Вопрос 75 из 75");

    // Closing under the fault fails, and the run stays where it was.
    EXPECT_EQ(run.press(1).kind, PressOutcome::Kind::Closing);
    EXPECT_THROW(run.close(), KervisError);
    EXPECT_EQ(run.press(1).kind, PressOutcome::Kind::Closing);
    EXPECT_EQ(run.state().stepNo, 76);
}

TEST(TestRunSource, WithoutARandomSourceTheRunDrawsItsOwn) {
    MemoryPage page;
    TestRun run(QuestionBank::builtIn(), page);
    run.begin();
    QuestionSlots sorted = run.state().questionSchedule;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < kQuestionCount; ++k)
        ASSERT_EQ(sorted[k], k);
    const PressOutcome outcome = run.press(1);
    AnswerRows rows = outcome.question.rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (AnswerRows{0, 1, 2, 3}));
    page.load();
    EXPECT_EQ(page.displayedLines(), std::vector<std::string>{QuestionBank::builtIn().questionText(
                                         run.state().currentQuestion)});
}

// On the desktop the page goes to "tester.html", and start-up shows it before
// the window's view exists: the view attached later is sent to it once.
TEST_F(PageFileTest, AViewAttachedAfterStartUpIsSentToTheIntroductionOnce) {
    std::vector<int> order(kQuestionCount);
    std::iota(order.begin(), order.end(), 0);
    ScriptedRandom ordered(order);
    TestRun run(QuestionBank::builtIn(), file, &ordered, [] { return std::uint64_t{7}; });
    run.begin();
    EXPECT_EQ(fileBytes(), introductionLine() + "\r\n");
    EXPECT_EQ(fileBytes().size(), 174u);
    RecordingDisplay display;
    file.setDisplay(&display);
    EXPECT_EQ(display.requests, std::vector<fs::path>{directory / "tester.html"});
    file.setDisplay(&display);
    EXPECT_EQ(display.requests.size(), 1u) << "what waited is delivered once";
}
