// SPDX-License-Identifier: MIT
#include "pastedcodes.h"

#include "expectedpage.h"
#include "rules/bank/questionbank.h"
#include "utf16text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace {

// A text that does not convert stops the whole table with an error naming the JSON file.
void appendUtf16(std::u16string& units, std::string_view utf8) {
    const std::optional<std::u16string> text = utf16Of(utf8);
    if (!text)
        throw std::runtime_error("pasted-codes.json: a text that is no UTF-8");
    units += *text;
}

// The input is a list of pieces: a string is appended as UTF-16; an object with "repeat" adds that
// text "times" times, and zero or fewer adds nothing; any other object gives one code unit from
// the hexadecimal "unit", so inputs can hold units that no UTF-8 text converts to.
std::u16string inputOf(const nlohmann::json& pieces) {
    std::u16string input;
    for (const nlohmann::json& piece : pieces) {
        if (piece.is_string()) {
            appendUtf16(input, piece.get<std::string>());
        } else if (piece.contains("repeat")) {
            // The repeated text is converted once and then appended, so a long run costs a single
            // conversion.
            std::u16string once;
            appendUtf16(once, piece["repeat"].get<std::string>());
            for (int i = piece["times"].get<int>(); i > 0; --i)
                input += once;
        } else {
            input +=
                static_cast<char16_t>(std::stoi(piece["unit"].get<std::string>(), nullptr, 16));
        }
    }
    return input;
}

// "wrong 1A3", "unknown 1a2", "incomplete 74", "allCorrect".
std::vector<std::string> pageOf(const nlohmann::json& entries) {
    std::vector<std::string> page;
    for (const nlohmann::json& entry : entries) {
        const std::string text = entry.get<std::string>();
        const std::size_t space = text.find(' ');
        const std::string kind = text.substr(0, space);
        // An entry is split at its first space: "wrong 1A3" gives the kind "wrong" and the
        // argument "1A3", and "allCorrect" gives an empty argument.
        const std::string argument = space == std::string::npos ? "" : text.substr(space + 1);
        std::vector<std::string> lines;
        if (kind == "allCorrect") {
            lines = {expectedpage::allCorrectLine()};
        } else if (kind == "incomplete") {
            lines = {expectedpage::incompleteLine(std::stoi(argument))};
        } else {
            // The group as the page's Windows-1251 holds it.
            const std::string group = expectedpage::cp(argument);
            if (kind == "wrong") {
                // The group's first two bytes name the question and the third is the answer: "1A3"
                // asks for the question of "1A" with the answer '3'.
                const std::optional<int> question = questionOfCode(group.substr(0, 2));
                if (!question)
                    throw std::runtime_error("pasted-codes.json: no question " + argument);
                lines = expectedpage::wrongGroupLines(*question, group[2]);
            } else if (kind == "unknown") {
                lines = expectedpage::unknownGroupLines(group.substr(0, 2));
            } else {
                throw std::runtime_error("pasted-codes.json: no page entry " + text);
            }
        }
        // The lines of each entry are appended in the table's order, so the page is built entry by
        // entry.
        page.insert(page.end(), lines.begin(), lines.end());
    }
    return page;
}

std::vector<PastedCode> readTable() {
    // KERVISTEST_PASTED_CODES is a string literal, which is why it can be joined to the error text
    // at compile time.
    std::ifstream file(KERVISTEST_PASTED_CODES);
    if (!file)
        throw std::runtime_error("cannot read " KERVISTEST_PASTED_CODES);
    // nlohmann::json::parse throws on malformed JSON, so a broken table fails the first call.
    const nlohmann::json table = nlohmann::json::parse(file);
    std::vector<PastedCode> codes;
    for (const nlohmann::json& entry : table["cases"]) {
        codes.push_back({entry["name"].get<std::string>(), inputOf(entry["input"]),
                         entry["count"].get<int>(), entry["error"].get<std::string>(),
                         pageOf(entry["page"])});
    }
    return codes;
}

} // namespace

const std::vector<PastedCode>& pastedCodes() {
    // The table is read once, on the first call; if reading throws, the static is not initialised
    // and the next call tries again.
    static const std::vector<PastedCode> codes = readTable();
    return codes;
}
