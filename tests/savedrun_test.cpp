// SPDX-License-Identifier: MIT
// The run's saved form, which a browser tab keeps while the test is under way:
// what it holds, that it reads back to the same run at every stage, that a
// run taken up from it goes on to the same code, and that anything but a
// saved run of this bank is refused.
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/page/memorypage.h"
#include "rules/testrun/savedrun.h"
#include "rules/testrun/testrun.h"
#include "samestate.h"
#include "scriptedrandom.h"

#include <gtest/gtest.h>
#include <numeric>
#include <ostream>

namespace {

constexpr std::string_view kFingerprint = "556be78d";

// Rows drawn in this order put option 1 in row 2, option 2 in row 0, option 3
// in row 3 and option 4 in row 1, without a redraw.
const std::vector<int> kRowDraws = {2, 0, 3, 1};

// The order that shows bank question 74 - s at step s, as the order's draws.
std::vector<int> reversedOrder() {
    std::vector<int> order(kQuestionCount);
    std::iota(order.rbegin(), order.rend(), 0);
    return order;
}

// A run over the built-in bank in the reversed order, pressed `presses` times
// with option (press % 4) + 1 checked.
struct PressedRun {
    explicit PressedRun(int presses) : random(reversedOrder()), run(bank, page, &random) {
        run.begin();
        for (int press = 0; press < presses; ++press) {
            random.append(kRowDraws);
            run.press(press % 4 + 1);
        }
    }
    const QuestionBank& bank = QuestionBank::builtIn();
    ScriptedRandom random;
    MemoryPage page;
    TestRun run;
};

std::string orderLine() {
    std::string line = "order";
    for (int k = 0; k < kQuestionCount; ++k)
        line += " " + std::to_string(kQuestionCount - 1 - k);
    return line;
}

// A saved run at question 2 of the reversed order, written by hand: the first
// press starts the test, the second answers bank question 74 (code "5A")
// with option 2, and question 73 ("59") is on screen.
std::string handWrittenAtQuestion2() {
    return "kervistest-run 1 556be78d\nstep 1\n" + orderLine() +
           "\ncode 5A2\nrows 2 0 3 1\nchecked 3\nfield \n";
}

} // namespace

TEST(SavedRun, AHandWrittenFormReadsAsTheRunThePressesMade) {
    const PressedRun pressed(2);
    const auto read = readSavedRun(handWrittenAtQuestion2(), kFingerprint);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(sameState(read->state, pressed.run.state()));
    EXPECT_EQ(read->state.currentQuestion, 73);
    EXPECT_EQ(read->state.correctCount, 0);
    EXPECT_EQ(read->rows, (AnswerRows{2, 0, 3, 1}));
    EXPECT_EQ(read->checkedRow, 3);
    EXPECT_EQ(read->codeField, u"");
    EXPECT_FALSE(read->analysedText.has_value());
}

struct Stage {
    const char* name;
    int presses;
    bool withResult;
};

class SavedRunStages : public ::testing::TestWithParam<Stage> {};

TEST_P(SavedRunStages, ReadsBackAsTheSameRun) {
    const Stage stage = GetParam();
    const PressedRun pressed(stage.presses);
    SavedRun saved;
    saved.state = pressed.run.state();
    saved.rows = {3, 1, 0, 2};
    saved.checkedRow = stage.presses % 4;
    if (stage.withResult) {
        // An edited field, and an analysis of a text with an unpaired
        // surrogate and a character past the Latin ones.
        saved.codeField = u"5A1 59\xD800" + std::u16string(u"\u0436");
        saved.analysedText = u"5A1\xDC00";
    }
    const std::string text = savedRunText(saved, kFingerprint);
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEF0123456789 -\n"),
              std::string::npos)
        << text;
    const auto read = readSavedRun(text, kFingerprint);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_TRUE(sameState(read->state, saved.state)) << text;
    EXPECT_EQ(read->rows, saved.rows);
    EXPECT_EQ(read->checkedRow, saved.checkedRow);
    EXPECT_EQ(read->codeField, saved.codeField);
    EXPECT_EQ(read->analysedText, saved.analysedText);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SavedRunStages,
    ::testing::Values(Stage{"TheIntroduction", 0, false}, Stage{"TheFirstQuestion", 1, false},
                      Stage{"QuestionSixty", 60, false}, Stage{"TheLastQuestion", 75, false},
                      Stage{"TheResult", 76, false}, Stage{"TheResultAnalysed", 76, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRun, ARunTakenUpGoesOnToTheSameCodeAsOneNeverInterrupted) {
    PressedRun whole(60);
    const std::string text =
        savedRunText(SavedRun{whole.run.state(), {0, 1, 2, 3}, 0, {}, {}}, kFingerprint);
    const auto read = readSavedRun(text, kFingerprint);
    ASSERT_TRUE(read.has_value());

    // Another run, its own order drawn, takes the saved one up.
    ScriptedRandom random(std::vector<int>(kQuestionCount, 0));
    for (int k = 0; k < kQuestionCount; ++k)
        random.append({k});
    MemoryPage page;
    TestRun resumed(QuestionBank::builtIn(), page, &random);
    resumed.begin();
    resumed.resume(read->state);
    page.load();
    EXPECT_EQ(page.displayedName(), "Вопрос 60 из 75");
    EXPECT_EQ(page.displayedLines(), whole.run.page().lines());

    for (int press = 60; press < 76; ++press) {
        whole.random.append(kRowDraws);
        random.append(kRowDraws);
        const PressOutcome a = whole.run.press(press % 4 + 1);
        const PressOutcome b = resumed.press(press % 4 + 1);
        ASSERT_EQ(a.kind, b.kind) << "press " << press;
        EXPECT_EQ(a.question.answers, b.question.answers) << "press " << press;
    }
    EXPECT_TRUE(sameState(resumed.state(), whole.run.state()));
    EXPECT_EQ(resumed.state().resultCode.size(), 225U);
    EXPECT_EQ(resumed.page().lines(), whole.run.page().lines());
}

TEST(SavedRun, TakenUpBeforeTheFirstQuestionOrPastTheLastItShowsThatPage) {
    for (const int presses : {0, 76}) {
        const PressedRun saved(presses);
        MemoryPage page;
        ScriptedRandom random;
        TestRun resumed(QuestionBank::builtIn(), page, &random);
        resumed.resume(saved.run.state());
        page.load();
        EXPECT_EQ(page.displayedLines(), saved.run.page().lines()) << presses << " presses";
        EXPECT_EQ(page.displayedName(), presses == 0 ? "Инструкция" : "Результат");
    }
}

struct Malformed {
    const char* name;
    // The hand-written text at question 2 with `from` replaced by `to`, or `to`
    // alone when `from` is empty.
    std::string from;
    std::string to;
};

std::ostream& operator<<(std::ostream& out, const Malformed& m) {
    return out << m.name;
}

class SavedRunRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(SavedRunRefuses, AFormThatIsNoSavedRunOfThisBank) {
    const Malformed m = GetParam();
    std::string text = handWrittenAtQuestion2();
    if (m.from.empty()) {
        text = m.to;
    } else {
        const auto at = text.find(m.from);
        ASSERT_NE(at, std::string::npos) << m.from;
        text.replace(at, m.from.size(), m.to);
    }
    EXPECT_FALSE(readSavedRun(text, kFingerprint).has_value()) << text;
}

// Each case differs from a valid form in one thing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedRunRefuses,
    ::testing::Values(Malformed{"Empty", "", ""}, Malformed{"AnotherBank", "556be78d", "556be78e"},
                      Malformed{"AnotherFormVersion", "run 1", "run 2"},
                      Malformed{"StepPastTheResult", "step 1", "step 76"},
                      Malformed{"StepBeforeTheStart", "step 1", "step -2"},
                      Malformed{"StepWithALeadingZero", "step 1", "step 01"},
                      Malformed{"StepNotANumber", "step 1", "step x"},
                      Malformed{"StepWithAPlus", "step 1", "step +1"},
                      Malformed{"OrderShowingAQuestionTwice", "order 74 73", "order 73 73"},
                      Malformed{"OrderOneShort", "order 74 ", "order "},
                      Malformed{"OrderOneTooMany", " 0\n", " 0 1\n"},
                      Malformed{"OrderPastTheLastStep", "order 74", "order 75"},
                      Malformed{"OrderWithTwoSpaces", "order 74 73", "order 74  73"},
                      Malformed{"CodeOfAQuestionNotAsked", "code 5A2", "code 592"},
                      Malformed{"CodeWithDigitFive", "code 5A2", "code 5A5"},
                      Malformed{"CodeWithDigitZero", "code 5A2", "code 5A0"},
                      Malformed{"CodeInLowerCase", "code 5A2", "code 5a2"},
                      Malformed{"CodeOneGroupShort", "code 5A2", "code "},
                      Malformed{"CodeOneGroupTooMany", "code 5A2", "code 5A2591"},
                      Malformed{"RowsTwiceTheSame", "rows 2 0 3 1", "rows 2 0 2 1"},
                      Malformed{"RowsThree", "rows 2 0 3 1", "rows 2 0 3"},
                      Malformed{"RowPastTheBottom", "rows 2 0 3 1", "rows 2 0 4 1"},
                      Malformed{"CheckedPastTheBottom", "checked 3", "checked 4"},
                      Malformed{"AFieldBeforeTheEnd", "field \n", "field 0035\n"},
                      Malformed{"AnAnalysisBeforeTheEnd", "field \n", "field \nanalysed 0035\n"},
                      Malformed{"ALineMore", "field \n", "field \nfield \n"},
                      Malformed{"ALineLess", "checked 3\n", ""},
                      Malformed{"LinesSwapped", "rows 2 0 3 1\nchecked 3",
                                "checked 3\nrows 2 0 3 1"},
                      Malformed{"NoLastLineEnd", "field \n", "field "},
                      Malformed{"WindowsLineEnds", "\nstep", "\r\nstep"},
                      Malformed{"KeyWithoutItsSpace", "field \n", "field\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRun, RefusesAFieldOrAnAnalysisThatIsNoTextOfUnits) {
    const PressedRun pressed(76);
    const std::string valid =
        savedRunText(SavedRun{pressed.run.state(), {0, 1, 2, 3}, 0, u"5A", u"5A"}, kFingerprint);
    ASSERT_TRUE(readSavedRun(valid, kFingerprint).has_value());
    for (const auto& [from, to] :
         {std::pair{"field 0035", "field 035"}, std::pair{"field 0035", "field 003G"},
          std::pair{"field 0035", "field 003A"}, std::pair{"analysed 0035", "analysed 00354"}}) {
        std::string text = valid;
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << valid;
        text.replace(at, std::string_view(from).size(), to);
        EXPECT_FALSE(readSavedRun(text, kFingerprint).has_value()) << text;
    }
}
