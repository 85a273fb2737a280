// SPDX-License-Identifier: MIT
#include "browsercurator.h"

#include "rules/access/generator.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/common/typedtext.h"

// report_ is built over page_, which works because page_ is declared before report_ and so is
// initialised first; the separator is fixed once for every later number().
BrowserCurator::BrowserCurator(const std::u16string& localeSeparator)
    : decimalSeparator_(typedtext::decimalSeparatorOf(localeSeparator)), report_(page_) {}

AnalysisShown BrowserCurator::analyse(const std::u16string& codeText) {
    // The lambda runs inside analysisShown, writing through report_ into page_; analysisShown
    // catches a KervisError from it and then reads page_ for what was written.
    return analysisShown(page_, [this, &codeText](const std::function<void(int)>& showCount) {
        analyseCodeText(codeText, QuestionBank::builtIn(), report_, showCount);
    });
}

NumberShown BrowserCurator::number(const std::u16string& nick, int day, int month, int hour,
                                   int slot) const {
    NumberShown shown;
    try {
        // The generator's result is converted from Windows-1251 to UTF-8 for the page.
        shown.number =
            cp1251::toUtf8(generator::numberOf(nick, {day, month, hour, slot}, decimalSeparator_));
    } catch (const KervisError& error) {
        shown.error = errorBoxText(error.message());
    }
    return shown;
}

bool BrowserCurator::isNickText(const std::u16string& text) {
    return typedtext::isCp1251Text(text);
}

std::vector<std::string> BrowserCurator::dayEntries() {
    return generator::dayEntries();
}

std::vector<std::string> BrowserCurator::monthEntries() {
    return generator::monthEntries();
}

std::vector<std::string> BrowserCurator::hourEntries() {
    return generator::hourEntries();
}

std::vector<std::string> BrowserCurator::slotEntries() {
    return generator::slotEntries();
}
