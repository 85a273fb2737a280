// SPDX-License-Identifier: MIT
#pragma once

// The lines an analysis must write, spelled out apart from the analysis:
// the tests hold its page against these (Windows-1251, as the page keeps
// them).

#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace expectedpage {

// A text of the tests, written in UTF-8, in Windows-1251.
inline std::string cp(std::string_view utf8) {
    auto bytes = cp1251::fromUtf8(utf8);
    if (!bytes)
        throw std::logic_error("test text without a Windows-1251 code");
    return *bytes;
}

// Spelled with the byte itself: a Latin "o" in its place would look the same on screen.
inline std::string allCorrectLine() {
    return cp("Все ответы верны 0_") + "\xEE" + " ??? <br><br>";
}

inline std::string questionLine(int k) {
    return cp("<b>Вопрос:</b> ") + QuestionBank::builtIn().questionText(k) + "<br>";
}

inline std::string unknownQuestionLine(const std::string& shownCode) {
    return cp("<b>Вопрос:</b> неизвестный код вопроса «") + shownCode + cp("»<br>");
}

inline std::string incompleteLine(int answers) {
    return cp("<br><b>Внимание:</b> код неполный, в нём ответов: ") + std::to_string(answers) +
           cp(" из 75<br>");
}

// The lines of a wrong group of bank question k with the answer digit `digit`.
inline std::vector<std::string> wrongGroupLines(int k, char digit) {
    const QuestionBank& bank = QuestionBank::builtIn();
    std::vector<std::string> lines{questionLine(k)};
    if (digit >= '2' && digit <= '4')
        lines.push_back(cp("<b>Ответ:</b> ") + bank.answer(k, digit - '0'));
    lines.push_back(cp("<br><b>Верный ответ:</b> ") + bank.answer(k, 1) + "<br><br>");
    return lines;
}

// The lines of a wrong group whose code names no question, as the page shows
// the code (HTML-escaped).
inline std::vector<std::string> unknownGroupLines(const std::string& shownCode) {
    return {unknownQuestionLine(shownCode), cp("<br><b>Верный ответ:</b> неизвестен<br><br>")};
}

} // namespace expectedpage
