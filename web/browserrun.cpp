// SPDX-License-Identifier: MIT
#include "browserrun.h"

#include "rules/bank/bankfingerprint.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/pagetext.h"
#include "rules/testrun/savedrun.h"
#include "web/entropyrandomsource.h"

namespace {

// An EntropyRandomSource is created and owned only when no source was given; otherwise the result
// is null and the caller keeps ownership of its source.
std::unique_ptr<RandomSource> ownSourceUnless(RandomSource* given) {
    return given == nullptr ? std::make_unique<EntropyRandomSource>() : nullptr;
}

} // namespace

// The header declares page_, ownRandom_ and run_ in that order, so both page_ and the owned source
// exist before run_ takes them.
BrowserRun::BrowserRun(RandomSource* random)
    : ownRandom_(ownSourceUnless(random)),
      run_(QuestionBank::builtIn(), page_, random != nullptr ? random : ownRandom_.get()) {
    // A page in memory cannot fail to be written, so begin() never throws here.
    run_.begin();
    // Loading after begin() makes the displayed page the introduction begin() just wrote.
    page_.load();
}

BrowserRun::~BrowserRun() = default;

PressShown BrowserRun::press(int checkedRow) {
    // The checked row is mapped through the rows of the question shown last; a row outside 0 to 3
    // sends option 0 instead.
    const int checkedOption =
        checkedRow >= 0 && checkedRow < 4 ? optionInRow(rows_, checkedRow) : 0;
    const PressOutcome outcome = run_.press(checkedOption);
    page_.load();
    PressShown shown;
    shown.kind = outcome.kind;
    // A Closing outcome fills only kind, and rows_ keeps the last question's order.
    if (outcome.kind == PressOutcome::Kind::Closing)
        return shown;
    const QuestionShown& question = outcome.question;
    // rows_ is replaced before putAnswersInRows reads it, so the captions follow the new
    // question's order and the next press maps rows through that same order.
    rows_ = question.rows;
    shown.number = question.number;
    shown.total = question.total;
    putAnswersInRows(shown, question.answers);
    shown.resultCode = cp1251::toUtf8(outcome.resultCode);
    shown.correctCount = outcome.correctCount;
    shown.pageName = pageName();
    shown.page = page();
    return shown;
}

void BrowserRun::putAnswersInRows(PressShown& shown,
                                  const std::array<std::string, 4>& answers) const {
    for (int row = 0; row < 4; ++row)
        shown.answers[row] = cp1251::toUtf8(answers[optionInRow(rows_, row) - 1]);
}

std::string BrowserRun::state(int checkedRow, const std::u16string& codeField) const {
    SavedRun saved;
    saved.state = run_.state();
    saved.rows = rows_;
    saved.checkedRow = checkedRow;
    saved.codeField = codeField;
    // The analysed text is saved so that resume() can run the analysis again.
    saved.analysedText = analysedText_;
    return savedRunText(saved, kQuestionBankFingerprint);
}

ResumeShown BrowserRun::resume(const std::string& savedText) {
    ResumeShown resumed;
    auto saved = readSavedRun(savedText, kQuestionBankFingerprint);
    // Nothing has been changed before this check, so a refused text leaves the new run exactly as
    // it was, with resumed false.
    if (!saved)
        return resumed;
    resumed.resumed = true;
    // A page in memory cannot fail to be written, so resume() never throws here.
    run_.resume(saved->state);
    page_.load();
    rows_ = saved->rows;
    const RunState& state = run_.state();
    PressShown& shown = resumed.shown;
    // With 10 questions, stepNo 3 shows number 4, and stepNo 10, past the last answer, shows 12,
    // as the ending press did; before the first question, answers and numbers stay empty and zero.
    if (state.stepNo >= 0) {
        const int question = state.currentQuestion;
        std::array<std::string, 4> answers;
        for (int j = 0; j < 4; ++j)
            answers[j] = run_.bank().answer(question, j + 1);
        putAnswersInRows(shown, answers);
        shown.total = state.totalQuestions;
        // As the presses numbered it: the press that ends the test counts one
        // past the total.
        shown.number = state.stepNo + 1 + (state.stepNo == state.totalQuestions ? 1 : 0);
    }
    if (state.stepNo < 0) {
        resumed.stage = RunStage::Introduction;
    } else if (state.stepNo < state.totalQuestions) {
        resumed.stage = RunStage::Question;
    } else {
        resumed.stage = RunStage::Result;
        shown.kind = PressOutcome::Kind::TestEnded;
        shown.resultCode = cp1251::toUtf8(state.resultCode);
        shown.correctCount = state.correctCount;
    }
    shown.pageName = pageName();
    shown.page = page();
    resumed.checkedRow = saved->checkedRow;
    resumed.codeField = std::move(saved->codeField);
    // Running analyse again also restores analysedText_ for a later state(); it writes page_ after
    // shown.page was taken, so shown keeps the run's page and analysis carries its own.
    if (saved->analysedText) {
        resumed.analysed = true;
        resumed.analysis = analyse(*saved->analysedText);
    }
    return resumed;
}

AnalysisShown BrowserRun::analyse(const std::u16string& codeText) {
    // The text is recorded before the analysis runs, so a code that stops with an error is still
    // saved and analysed again on resume.
    analysedText_ = codeText;
    return analysisShown(page_, [this, &codeText](const std::function<void(int)>& showCount) {
        run_.analyse(codeText, showCount);
    });
}

AnalysisShown analysisShown(
    MemoryPage& page,
    const std::function<void(const std::function<void(int correct)>& showCount)>& analyse) {
    AnalysisShown shown;
    try {
        // showCount may be called many times; each call overwrites the count, so the last one
        // stays, as the desktop's label shows it.
        analyse([&shown](int correct) { shown.correctCount = correct; });
    } catch (const KervisError& error) {
        shown.error = errorBoxText(error.message());
    }
    // As the desktop's view, once the press is over: the page written last.
    page.load();
    shown.pageName = page.displayedName();
    shown.page = pageHtml(pageFileBytes(page.displayedLines()));
    return shown;
}

void BrowserRun::close() {
    // No load() follows, so the view keeps showing its current page while the introduction is
    // written back.
    run_.close();
}

std::string BrowserRun::page() const {
    return pageHtml(pageFileBytes(page_.displayedLines()));
}
