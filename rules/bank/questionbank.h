// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number of questions, built into the test: the length of a test, the
// range of the question order and the number of question codes.
constexpr int kQuestionCount = 75;

// The 75 questions: five lines each, the question, the right answer and three
// wrong answers, as Windows-1251 text.
class QuestionBank {
public:
    static constexpr int kLinesPerQuestion = 5;

    // The bank compiled into the program: the build checked it and embedded its
    // Windows-1251 bytes, so nothing is converted here.
    static const QuestionBank& builtIn();

    explicit QuestionBank(std::vector<std::string> lines);

    // Throws KervisError "List index out of bounds (<index>)" outside the bank.
    const std::string& line(int index) const;
    const std::string& questionText(int question) const { return line(question * 5); }
    // Answer 1 is the right one; 2 to 4 are wrong.
    const std::string& answer(int question, int number) const {
        return line(question * 5 + number);
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The two-character name of bank question k: k + 16 as two upper-case
// hexadecimal digits, "10" to "5A".
std::string questionCode(int question);

// The bank question whose code equals `code` exactly, byte for byte.
std::optional<int> questionOfCode(std::string_view code);
