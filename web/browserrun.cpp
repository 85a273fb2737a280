// SPDX-License-Identifier: MIT
#include "browserrun.h"

#include "bank/bankfingerprint.h"
#include "common/cp1251.h"
#include "common/kervistesterror.h"
#include "common/version.h"
#include "web/entropyrandomsource.h"

namespace {

std::unique_ptr<RandomSource> ownSourceUnless(RandomSource* given) {
    return given == nullptr ? std::make_unique<EntropyRandomSource>() : nullptr;
}

const char* kindName(PressOutcome::Kind kind) {
    switch (kind) {
    case PressOutcome::Kind::Question:
        return "question";
    case PressOutcome::Kind::TestEnded:
        return "ended";
    case PressOutcome::Kind::Closing:
        break;
    }
    return "closing";
}

const char* pageKindName(PageKind kind) {
    switch (kind) {
    case PageKind::Introduction:
        return "introduction";
    case PageKind::Question:
        return "question";
    case PageKind::Result:
        break;
    }
    return "result";
}

} // namespace

BrowserRun::BrowserRun(RandomSource* random)
    : ownRandom_(ownSourceUnless(random)),
      run_(QuestionBank::builtIn(), page_, random != nullptr ? random : ownRandom_.get()) {
    // A page in memory cannot fail to be written, so begin() never throws here.
    run_.begin();
}

BrowserRun::~BrowserRun() = default;

PressShown BrowserRun::press(int checkedRow) {
    const int checkedOption =
        checkedRow >= 0 && checkedRow < 4 ? optionInRow(rows_, checkedRow) : 0;
    const PressOutcome outcome = run_.press(checkedOption);
    PressShown shown;
    shown.kind = kindName(outcome.kind);
    if (outcome.kind == PressOutcome::Kind::Closing)
        return shown;
    const QuestionShown& question = outcome.question;
    rows_ = question.rows;
    shown.number = question.number;
    shown.total = question.total;
    shown.pageNumber = question.pageNumber;
    for (int row = 0; row < 4; ++row)
        shown.answers[row] = cp1251::toUtf8(question.answers[optionInRow(rows_, row) - 1]);
    shown.resultCode = cp1251::toUtf8(outcome.resultCode);
    shown.correctCount = outcome.correctCount;
    shown.pageKind = pageKindName(outcome.pageKind);
    shown.page = page();
    return shown;
}

AnalysisShown BrowserRun::analyse(const std::string& codeUtf8) {
    AnalysisShown shown;
    try {
        run_.analyse(codeFieldBytes(codeUtf8),
                     [&shown](int correct) { shown.correctCount = correct; });
    } catch (const KervisError& error) {
        shown.error = errorBoxText(error.message());
    }
    shown.page = page();
    return shown;
}

void BrowserRun::close() {
    run_.close();
}

std::string BrowserRun::page() const {
    return pageHtml(page_.shownLines());
}

std::string BrowserRun::bankFingerprint() {
    return kQuestionBankFingerprint;
}

std::string BrowserRun::programVersion() {
    return kProgramVersion;
}

std::string pageHtml(const std::vector<std::string>& linesCp1251) {
    std::string html;
    for (const std::string& line : linesCp1251) {
        html += cp1251::toUtf8(line);
        html += "\r\n";
    }
    return html;
}

std::string codeFieldBytes(const std::string& utf8) {
    std::string bytes;
    std::size_t start = 0;
    while (start < utf8.size()) {
        // One character: a lead byte and the continuation bytes after it.
        std::size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        const auto byte = cp1251::fromUtf8(std::string_view(utf8).substr(start, end - start));
        bytes += byte ? *byte : std::string(1, '?');
        start = end;
    }
    return bytes;
}
