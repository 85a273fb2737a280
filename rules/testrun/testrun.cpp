// SPDX-License-Identifier: MIT
#include "testrun.h"

#include "rules/analysis/analysis.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/testrun/questionschedule.h"

#include <algorithm>

const std::string& introductionLine() {
    static const std::string line = *cp1251::fromUtf8(
        "После запуска приложения нажмите \"<b>Начать тестирование</b>\""
        "<br>Выбирайте из предложенных вариантов ответа и нажимайте \"<b>продолжить</b>\""
        "<br>В конце Вы получите результат");
    return line;
}

namespace {

std::unique_ptr<RandomSource> ownSourceUnless(RandomSource* given) {
    return given == nullptr ? std::make_unique<StandardRandomSource>() : nullptr;
}

} // namespace

TestRun::TestRun(const QuestionBank& bank, PageOutput& page, RandomSource* random, SeedClock clock)
    : bank_(bank), page_(page), ownRandom_(ownSourceUnless(random)),
      random_(random != nullptr ? *random : *ownRandom_), clock_(std::move(clock)) {}

TestRun::~TestRun() = default;

void TestRun::begin() {
    state_.currentQuestion = -100;
    // The order and the step need no page: a page that cannot be written at
    // start-up is reported, but must not leave the test without its order,
    // which would record questions never shown and fail every press after.
    std::exception_ptr pageFailure;
    try {
        page_.addPageLine(introductionLine());
        page_.writePage();
        page_.showPage(pageName(PageKind::Introduction));
    } catch (const KervisError&) {
        pageFailure = std::current_exception();
    }
    drawQuestionSchedule(state_.questionSchedule, random_, clock_);
    state_.stepNo = -1;
    if (pageFailure)
        std::rethrow_exception(pageFailure);
}

void TestRun::resume(const RunState& state) {
    state_ = state;
    if (state_.stepNo < 0) {
        page_.clearPage();
        page_.addPageLine(introductionLine());
        page_.writePage();
        page_.showPage(pageName(PageKind::Introduction));
    } else if (state_.stepNo < state_.totalQuestions) {
        showQuestionPage(state_.currentQuestion, state_.stepNo + 1, state_.totalQuestions);
    } else {
        showSummaryPage();
    }
}

PressOutcome TestRun::press(int checkedOption) {
    PressOutcome outcome;
    // Past the summary a press only closes the window, so the summary and the
    // code stay in view should the closing fail.
    if (state_.totalQuestions > 0 && state_.stepNo >= state_.totalQuestions) {
        state_.stepNo = state_.totalQuestions + 1;
        outcome.kind = PressOutcome::Kind::Closing;
        return outcome;
    }

    // The press works on a copy and keeps it only once its page is written:
    // an answer recorded against a question whose page never appeared would
    // put a question the testee never saw into the code.
    RunState next = state_;
    next.totalQuestions = kQuestionCount;
    const int shownNumber = next.stepNo + 2;
    recordAnswer(next, checkedOption);
    random_.seed(clock_());
    const AnswerRows rows = drawAnswerRows(random_);
    ++next.stepNo;
    if (const auto question = questionAtStep(next.questionSchedule, next.stepNo))
        next.currentQuestion = *question;
    const bool ending = next.stepNo == next.totalQuestions;

    std::vector<std::string> pageBefore = page_.lines();
    try {
        // The page is named by the question on screen: the press that ends the
        // test shows the last one's page once more.
        showQuestionPage(next.currentQuestion, std::min(next.stepNo + 1, next.totalQuestions),
                         next.totalQuestions);
    } catch (const KervisError&) {
        if (!ending) {
            page_.restoreLines(std::move(pageBefore));
            throw;
        }
        // The summary replaces this page at once: the test ends all the same.
        outcome.pageFailure = std::current_exception();
    }
    state_ = std::move(next);
    outcome.question = questionShown(shownNumber, rows);

    if (ending) {
        outcome.kind = PressOutcome::Kind::TestEnded;
        outcome.resultCode = state_.resultCode;
        outcome.correctCount = state_.correctCount;
        try {
            showSummaryPage();
        } catch (const KervisError&) {
            outcome.pageFailure = std::current_exception();
        }
    }
    return outcome;
}

QuestionShown TestRun::questionShown(int number, const AnswerRows& rows) const {
    QuestionShown shown;
    shown.number = number;
    shown.total = state_.totalQuestions;
    shown.rows = rows;
    for (int j = 0; j < 4; ++j)
        shown.answers[j] = bank_.answer(state_.currentQuestion, j + 1);
    shown.topOption = optionInRow(rows, 0);
    return shown;
}

void TestRun::showQuestionPage(int question, int number, int total) {
    page_.clearPage();
    page_.addPageLine(bank_.questionText(question));
    page_.writePage();
    page_.showPage(pageName(PageKind::Question, number, total));
}

void TestRun::showSummaryPage() {
    page_.clearPage();
    page_.addPageLine(summaryLine(state_.correctCount, state_.stepNo));
    page_.writePage();
    page_.showPage(pageName(PageKind::Result));
}

int TestRun::analyse(std::u16string_view codeText,
                     const std::function<void(int correct)>& showCount) {
    return analyseCodeText(codeText, bank_, page_, showCount);
}

void TestRun::close() {
    page_.clearPage();
    page_.addPageLine(introductionLine());
    page_.writePage();
}
