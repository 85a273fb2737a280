// SPDX-License-Identifier: MIT
#include "savedrun.h"

#include "rules/bank/questionbank.h"
#include "rules/testrun/questionschedule.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kHeader = "kervistest-run 1 ";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Four lower-case hexadecimal digits a unit: any UTF-16 text, unpaired
// surrogates included, in plain ASCII.
std::string hexUnits(const std::u16string& text) {
    std::string hex;
    hex.reserve(text.size() * 4);
    for (const char16_t unit : text) {
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += kHexDigits[(unit >> shift) & 0xF];
    }
    return hex;
}

std::optional<std::u16string> unitsOfHex(std::string_view hex) {
    if (hex.size() % 4 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(hex.size() / 4);
    for (std::size_t at = 0; at < hex.size(); at += 4) {
        unsigned unit = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const auto digit = kHexDigits.find(hex[k]);
            if (digit == std::string_view::npos)
                return std::nullopt;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        text += static_cast<char16_t>(unit);
    }
    return text;
}

// The text's lines, one at a time, each ended by LF.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // The next line's value after "key ", or nothing when the next line is
    // not that key's.
    std::optional<std::string_view> value(std::string_view key) {
        const auto end = rest_.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest_.substr(0, end);
        if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key ||
            line[key.size()] != ' ')
            return std::nullopt;
        rest_.remove_prefix(end + 1);
        return line.substr(key.size() + 1);
    }
    bool startsWith(std::string_view key) const {
        return rest_.size() > key.size() && rest_.substr(0, key.size()) == key &&
               rest_[key.size()] == ' ';
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// A whole decimal number from `low` to `high`, no sign but a leading minus,
// no leading zero.
std::optional<int> number(std::string_view text, int low, int high) {
    if (text.empty() || text.size() > 4 || (text.size() > 1 && text[0] == '0') ||
        (text.size() > 1 && text[0] == '-' && text[1] == '0'))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Numbers from `low` to `high` separated by single spaces, exactly `count`.
template <std::size_t N>
std::optional<std::array<std::int32_t, N>> numbers(std::string_view text, int low, int high) {
    std::array<std::int32_t, N> values{};
    for (std::size_t k = 0; k < N; ++k) {
        const auto space = text.find(' ');
        const bool last = k + 1 == N;
        if (last != (space == std::string_view::npos))
            return std::nullopt;
        const auto value = number(text.substr(0, space), low, high);
        if (!value)
            return std::nullopt;
        values[k] = *value;
        text.remove_prefix(last ? text.size() : space + 1);
    }
    return values;
}

template <std::size_t N> bool isArrangement(const std::array<std::int32_t, N>& values) {
    std::array<bool, N> seen{};
    for (const auto value : values) {
        if (value < 0 || static_cast<std::size_t>(value) >= N || seen[value])
            return false;
        seen[value] = true;
    }
    return true;
}

template <typename Numbers> std::string joined(const Numbers& values) {
    std::string text;
    for (const auto value : values) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(value);
    }
    return text;
}

// The answers recorded up to `step` for the order's questions, with the count
// of right ones, when `code` is exactly such a code.
std::optional<int> rightAnswersIn(std::string_view code, const QuestionSlots& schedule, int step) {
    const int groups = std::max(step, 0);
    if (code.size() != static_cast<std::size_t>(groups) * 3)
        return std::nullopt;
    int right = 0;
    for (int k = 0; k < groups; ++k) {
        const std::string_view group = code.substr(static_cast<std::size_t>(k) * 3, 3);
        const auto question = questionAtStep(schedule, k);
        if (!question || group.substr(0, 2) != questionCode(*question) || group[2] < '1' ||
            group[2] > '4')
            return std::nullopt;
        right += group[2] == '1' ? 1 : 0;
    }
    return right;
}

} // namespace

std::string savedRunText(const SavedRun& run, std::string_view bankFingerprint) {
    std::string text;
    text += kHeader;
    text += bankFingerprint;
    text += "\nstep " + std::to_string(run.state.stepNo);
    text += "\norder " + joined(run.state.questionSchedule);
    text += "\ncode " + run.state.resultCode;
    text += "\nrows " + joined(run.rows);
    text += "\nchecked " + std::to_string(run.checkedRow);
    text += "\nfield " + hexUnits(run.codeField);
    if (run.analysedText)
        text += "\nanalysed " + hexUnits(*run.analysedText);
    text += '\n';
    return text;
}

std::optional<SavedRun> readSavedRun(std::string_view text, std::string_view bankFingerprint) {
    Lines lines(text);
    const auto header = lines.value(kHeader.substr(0, kHeader.size() - 1));
    const auto stepText = lines.value("step");
    const auto orderText = lines.value("order");
    const auto code = lines.value("code");
    const auto rowsText = lines.value("rows");
    const auto checkedText = lines.value("checked");
    const auto field = lines.value("field");
    if (!header || *header != bankFingerprint || !stepText || !orderText || !code || !rowsText ||
        !checkedText || !field)
        return std::nullopt;
    const bool analysed = lines.startsWith("analysed");
    const auto analysedHex = analysed ? lines.value("analysed") : std::optional<std::string_view>();
    if (!lines.atEnd())
        return std::nullopt;

    // Before the first question, at one of the 75, or past the last answer.
    const auto step = number(*stepText, -1, kQuestionCount);
    const auto order = numbers<kQuestionCount>(*orderText, 0, kQuestionCount - 1);
    const auto rows = numbers<4>(*rowsText, 0, 3);
    const auto checked = number(*checkedText, 0, 3);
    if (!step || !order || !isArrangement(*order) || !rows || !isArrangement(*rows) || !checked)
        return std::nullopt;
    const auto right = rightAnswersIn(*code, *order, *step);
    if (!right)
        return std::nullopt;
    // The code field and its analysis stand on screen only past the last answer.
    const bool ended = *step == kQuestionCount;
    auto fieldText = unitsOfHex(*field);
    if (!fieldText || (!ended && (!fieldText->empty() || analysed)))
        return std::nullopt;

    SavedRun run;
    if (analysed) {
        run.analysedText = unitsOfHex(*analysedHex);
        if (!run.analysedText)
            return std::nullopt;
    }
    RunState& state = run.state;
    state.stepNo = *step;
    state.questionSchedule = *order;
    state.resultCode = std::string(*code);
    state.correctCount = *right;
    state.totalQuestions = *step >= 0 ? kQuestionCount : 0;
    // As the presses leave it: none before the first question, and on the
    // press that ends the test the last question stays current.
    if (*step < 0)
        state.currentQuestion = -100;
    else
        state.currentQuestion = *questionAtStep(*order, std::min(*step, kQuestionCount - 1));
    std::copy(rows->begin(), rows->end(), run.rows.begin());
    run.checkedRow = *checked;
    run.codeField = std::move(*fieldText);
    return run;
}
