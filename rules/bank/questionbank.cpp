// SPDX-License-Identifier: MIT
#include "questionbank.h"

#include "rules/common/kervistesterror.h"

#include <algorithm>

// The bank as the build checked it: its Windows-1251 lines, each followed by LF.
extern const char kQuestionBankCp1251[];
// The bank is read by this byte count, not up to a terminating NUL.
extern const unsigned long kQuestionBankCp1251Size;

namespace {

// 75 questions of 5 lines each: 375, the only count the constructor accepts.
constexpr std::size_t kBankLines = std::size_t{kQuestionCount} * QuestionBank::kLinesPerQuestion;

// The lines of `text`, each ended by LF or by the text's end.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(kBankLines);
    std::size_t start = 0;
    while (start < text.size()) {
        // For a last line without LF, find gives npos and min makes it the text's end; start then
        // passes the size and the loop stops. A final LF therefore adds no empty line, while an
        // empty line between two LFs is kept.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

QuestionBank::QuestionBank(std::vector<std::string> lines) : lines_(std::move(lines)) {
    // With exactly 375 lines, questionText and answer stay in range for questions 0 to 74 and
    // answer numbers 0 to 4.
    if (lines_.size() != kBankLines)
        throw KervisError("The question bank holds " + std::to_string(lines_.size()) +
                          " lines instead of 375");
}

const std::string& QuestionBank::line(int index) const {
    // The negative test comes before the cast, since a negative int cast to size_t becomes a huge
    // value.
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size())
        throw KervisError("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[static_cast<std::size_t>(index)];
}

const QuestionBank& QuestionBank::builtIn() {
    // The lambda runs once and copies the embedded bytes into owned strings; if the constructor
    // throws, the static is left uninitialised and the next call tries again.
    static const QuestionBank bank = [] {
        const std::vector<std::string_view> lines =
            linesOf(std::string_view(kQuestionBankCp1251, kQuestionBankCp1251Size));
        return QuestionBank(std::vector<std::string>(lines.begin(), lines.end()));
    }();
    return bank;
}

std::string questionCode(int question) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    // Question 0 gives 16, "10"; question 74 gives 90, "5A".
    const int value = question + 16;
    return {kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
}

std::optional<int> questionOfCode(std::string_view code) {
    // A linear search over all 75 codes, compared byte for byte, so a lower-case "5a" names no
    // question.
    for (int k = 0; k < kQuestionCount; ++k) {
        if (code == questionCode(k))
            return k;
    }
    return std::nullopt;
}
