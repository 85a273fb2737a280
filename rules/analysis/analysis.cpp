// SPDX-License-Identifier: MIT
#include "analysis.h"

#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/common/typedtext.h"
#include "rules/page/pagename.h"
#include "rules/page/reportpage.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kGroupLength = 3;
// One group per question of the test; anything after the 75th is not read.
constexpr std::size_t kMostGroups = 75;

// The page texts are written here in UTF-8 and kept as Windows-1251 bytes.
std::string pageText(std::string_view utf8) {
    return cp1251::fromUtf8(utf8).value();
}

struct PageTexts {
    std::string allCorrect = pageText("Все ответы верны 0_о ??? <br><br>");
    std::string question = pageText("<b>Вопрос:</b> ");
    std::string answer = pageText("<b>Ответ:</b> ");
    std::string rightAnswer = pageText("<br><b>Верный ответ:</b> ");
    std::string unknownQuestion = pageText("<b>Вопрос:</b> неизвестный код вопроса «");
    std::string unknownQuestionEnd = pageText("»<br>");
    std::string unknownRightAnswer = pageText("<br><b>Верный ответ:</b> неизвестен<br><br>");
    std::string incomplete = pageText("<br><b>Внимание:</b> код неполный, в нём ответов: ");
    std::string incompleteEnd = pageText(" из 75<br>");
};

const PageTexts& texts() {
    static const PageTexts instance;
    return instance;
}

// The code characters come from the user, so they must not be able to add
// markup to the page.
std::string escapedHtml(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The answer digit read as a one-character decimal number; anything but 0 to 9
// fails the way a text-to-integer conversion does.
int answerDigit(char c) {
    if (c < '0' || c > '9')
        throw invalidIntegerError(cp1251::toUtf8(std::string_view(&c, 1)));
    return c - '0';
}

// Chats and mail put a space before a pasted code or break a long one over
// lines, and the code field turns the breaks into spaces; a result code never
// holds white space, so all of it is dropped. That includes the no-break space
// (0xA0 in Windows-1251), which a mail written as HTML puts in place of a
// space and which looks like one on screen.
bool isWhiteSpace(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '\xA0':
        return true;
    default:
        return false;
    }
}

std::string withoutWhiteSpace(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (!isWhiteSpace(c))
            kept += c;
    }
    return kept;
}

} // namespace

int analyseResultCode(std::string_view pastedText, const QuestionBank& bank, ReportPage& page,
                      const std::function<void(int correct)>& showCount) {
    const PageTexts& text = texts();
    const std::string unspaced = withoutWhiteSpace(pastedText);
    const std::string_view codeText = unspaced;

    page.clearPage();
    page.addPageLine(text.allCorrect);
    page.writePage();
    page.showPage(pageName(PageKind::Result));

    // Only whole groups are read; a last group of one or two characters is left out.
    const std::size_t groups = std::min(codeText.size() / kGroupLength, kMostGroups);
    int correct = 0;
    bool anyWrong = false;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string_view group = codeText.substr(g * kGroupLength, kGroupLength);
        const std::string_view code = group.substr(0, 2);
        const char digitChar = group[2];

        if (digitChar == '1') {
            ++correct;
            showCount(correct);
            continue;
        }

        if (!anyWrong) {
            anyWrong = true;
            page.clearPage();
            page.writePage();
        }

        const std::optional<int> question = questionOfCode(code);
        if (question) {
            page.addPageLine(text.question + bank.questionText(*question) + "<br>");
        } else {
            // A mistyped code names no question; showing some other question's
            // texts in its place would mislead the curator.
            page.addPageLine(text.unknownQuestion + escapedHtml(code) + text.unknownQuestionEnd);
        }

        const int digit = answerDigit(digitChar);
        if (question) {
            if (digit >= 2 && digit <= 4)
                page.addPageLine(text.answer + bank.answer(*question, digit));
            page.addPageLine(text.rightAnswer + bank.answer(*question, 1) + "<br><br>");
        } else {
            page.addPageLine(text.unknownRightAnswer);
        }
        page.writePage();
        page.showPage(pageName(PageKind::Result));
    }

    // A cut-off code must never pass for a good result, least of all when every
    // answer it does hold is right.
    if (groups < kMostGroups) {
        page.addPageLine(text.incomplete + std::to_string(groups) + text.incompleteEnd);
        page.writePage();
        page.showPage(pageName(PageKind::Result));
    }
    return correct;
}

int analyseCodeText(std::u16string_view codeText, const QuestionBank& bank, ReportPage& page,
                    const std::function<void(int correct)>& showCount) {
    return analyseResultCode(typedtext::toCp1251(codeText), bank, page, showCount);
}
