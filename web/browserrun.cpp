// SPDX-License-Identifier: MIT
#include "browserrun.h"

#include "bank/bankfingerprint.h"
#include "common/cp1251.h"
#include "common/kervistesterror.h"
#include "common/version.h"
#include "page/pagetext.h"
#include "web/entropyrandomsource.h"

namespace {

std::unique_ptr<RandomSource> ownSourceUnless(RandomSource* given) {
    return given == nullptr ? std::make_unique<EntropyRandomSource>() : nullptr;
}

} // namespace

BrowserRun::BrowserRun(RandomSource* random)
    : ownRandom_(ownSourceUnless(random)),
      run_(QuestionBank::builtIn(), page_, random != nullptr ? random : ownRandom_.get()) {
    // A page in memory cannot fail to be written, so begin() never throws here.
    run_.begin();
    page_.load();
}

BrowserRun::~BrowserRun() = default;

PressShown BrowserRun::press(int checkedRow) {
    const int checkedOption =
        checkedRow >= 0 && checkedRow < 4 ? optionInRow(rows_, checkedRow) : 0;
    const PressOutcome outcome = run_.press(checkedOption);
    page_.load();
    PressShown shown;
    shown.kind = outcome.kind;
    if (outcome.kind == PressOutcome::Kind::Closing)
        return shown;
    const QuestionShown& question = outcome.question;
    rows_ = question.rows;
    shown.number = question.number;
    shown.total = question.total;
    for (int row = 0; row < 4; ++row)
        shown.answers[row] = cp1251::toUtf8(question.answers[optionInRow(rows_, row) - 1]);
    shown.resultCode = cp1251::toUtf8(outcome.resultCode);
    shown.correctCount = outcome.correctCount;
    shown.pageName = pageName();
    shown.page = page();
    return shown;
}

AnalysisShown BrowserRun::analyse(const std::u16string& codeText) {
    return analysisShown(run_, page_, codeText);
}

AnalysisShown analysisShown(TestRun& run, MemoryPage& page, const std::u16string& codeText) {
    AnalysisShown shown;
    try {
        run.analyse(codeText, [&shown](int correct) { shown.correctCount = correct; });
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
    run_.close();
}

std::string BrowserRun::page() const {
    return pageHtml(pageFileBytes(page_.displayedLines()));
}

std::string BrowserRun::bankFingerprint() {
    return kQuestionBankFingerprint;
}

std::string BrowserRun::programVersion() {
    return kProgramVersion;
}
