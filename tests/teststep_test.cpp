// SPDX-License-Identifier: MIT
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/testrun/teststep.h"
#include "scriptedrandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

TEST(AnswerRows, EachOptionIsRedrawnUntilItDiffersFromTheRowsBeforeIt) {
    // q1..q4 first draw 2, 2, 2, 2; q2 then 2, 0; q3 then 0, 2, 3; q4 then 3, 0, 2, 1.
    ScriptedRandom random({2, 2, 2, 2, 2, 0, 0, 2, 3, 3, 0, 2, 1});
    const AnswerRows rows = drawAnswerRows(random);
    EXPECT_EQ(rows, (AnswerRows{2, 0, 3, 1}));
    // All thirteen scripted values are consumed: four draws are kept and the other nine were
    // redraws that matched a row already taken.
    EXPECT_EQ(random.calls(), 13u);
    EXPECT_TRUE(
        std::all_of(random.bounds.begin(), random.bounds.end(), [](int n) { return n == 4; }));
    // optionInRow inverts the arrangement: rows {2, 0, 3, 1} has rows[1] == 0, so option 2 is in
    // row 0, and rows[2] == 3, so option 3 is in row 3.
    EXPECT_EQ(optionInRow(rows, 0), 2);
    EXPECT_EQ(optionInRow(rows, 3), 3);
}

TEST(AnswerRows, AllTwentyFourArrangementsAreEquallyLikely) {
    StandardRandomSource random;
    random.seed(7);
    std::map<AnswerRows, int> counts;
    constexpr int kDraws = 24000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[drawAnswerRows(random)];
    // 24 is 4!, so every arrangement of four options must turn up at least once.
    ASSERT_EQ(counts.size(), 24u);
    for (const auto& [rows, count] : counts) {
        // 1000 expected, standard deviation about 31.
        EXPECT_NEAR(count, 1000, 160) << rows[0] << rows[1] << rows[2] << rows[3];
    }
}

TEST(RecordAnswer, AppendsTheGroupOfTheQuestionOnScreen) {
    RunState state;
    // The schedule is reversed, so step k shows bank question 74 - k, and steps 0, 64 and 74 below
    // show questions 74, 10 and 0.
    for (int k = 0; k < 75; ++k)
        state.questionSchedule[k] = 74 - k;
    state.stepNo = -1;
    recordAnswer(state, 1);
    EXPECT_EQ(state.resultCode, "") << "nothing is on screen before the first press";

    state.stepNo = 0; // bank question 74, code 5A
    recordAnswer(state, 1);
    state.stepNo = 64; // bank question 10, code 1A
    recordAnswer(state, 3);
    state.stepNo = 74; // bank question 0
    recordAnswer(state, 4);
    // Each group is the question's code followed by the chosen digit: 5A+1, 1A+3, 10+4; only the
    // first group chose option 1, so correctCount is 1.
    EXPECT_EQ(state.resultCode, "5A11A3104");
    EXPECT_EQ(state.correctCount, 1);

    state.stepNo = 75;
    recordAnswer(state, 1);
    EXPECT_EQ(state.resultCode, "5A11A3104") << "no question is scheduled after the last";
    EXPECT_EQ(state.correctCount, 1);
}

TEST(SummaryLine, IsTheDesignedText) {
    EXPECT_EQ(cp1251::toUtf8(summaryLine(75, 75)),
              "Правильных ответов: 75 из 75 вопросов<br>передайте своему куратору код, написанный "
              "ниже, для анализа результатов");
    EXPECT_EQ(cp1251::toUtf8(summaryLine(0, 75)),
              "Правильных ответов: 0 из 75 вопросов<br>передайте своему куратору код, написанный "
              "ниже, для анализа результатов");
}
