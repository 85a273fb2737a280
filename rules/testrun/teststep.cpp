// SPDX-License-Identifier: MIT
#include "teststep.h"

#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/testrun/questionschedule.h"

AnswerRows drawAnswerRows(RandomSource& random) {
    AnswerRows rows{};
    for (auto& row : rows)
        row = random.below(4);
    // rows[0] keeps its first draw, and each later row is redrawn until it differs from every row
    // before it, giving a permutation of 0 to 3.
    while (rows[1] == rows[0])
        rows[1] = random.below(4);
    while (rows[2] == rows[1] || rows[2] == rows[0])
        rows[2] = random.below(4);
    while (rows[3] == rows[1] || rows[3] == rows[0] || rows[3] == rows[2])
        rows[3] = random.below(4);
    return rows;
}

int optionInRow(const AnswerRows& rows, int row) {
    for (int option = 0; option < 4; ++option) {
        if (rows[option] == row)
            return option + 1;
    }
    // Reached only when no option stands in `row`, such as a row outside 0 to 3.
    return 0;
}

void recordAnswer(RunState& state, int checkedOption) {
    const auto question = questionAtStep(state.questionSchedule, state.stepNo);
    // A step no slot holds, such as -1 before the first press, records nothing and leaves the
    // count unchanged.
    if (!question)
        return;
    state.resultCode += questionCode(*question);
    // Option 3 appends the digit '3' after the question code.
    state.resultCode += static_cast<char>('0' + checkedOption);
    if (checkedOption == 1)
        ++state.correctCount;
}

std::string summaryLine(int correctCount, int questionCount) {
    // Built once, on the first call, from UTF-8 literals, because the page holds Windows-1251
    // bytes.
    static const std::string head = *cp1251::fromUtf8("Правильных ответов: ");
    static const std::string middle = *cp1251::fromUtf8(" из ");
    static const std::string tail = *cp1251::fromUtf8(
        " вопросов<br>передайте своему куратору код, написанный ниже, для анализа результатов");
    return head + std::to_string(correctCount) + middle + std::to_string(questionCount) + tail;
}
