// SPDX-License-Identifier: MIT
#include "rules/bank/bankfingerprint.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sodium.h>

namespace {

std::string where(int line) {
    return "line " + std::to_string(line + 1) + " (\"" +
           cp1251::toUtf8(QuestionBank::builtIn().line(line)) + "\")";
}

} // namespace

TEST(QuestionBankText, HasTheShapeTheTestNeeds) {
    const auto& lines = QuestionBank::builtIn().lines();
    // ASSERT rather than EXPECT, because the loops below index up to 374 and would read past a
    // shorter list.
    ASSERT_EQ(lines.size(), 375u) << "five lines for each of 75 questions";
    std::set<std::string> questions;
    for (int i = 0; i < 375; ++i) {
        const std::string& line = lines[i];
        EXPECT_FALSE(line.empty()) << where(i) << " is empty";
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // The byte goes through unsigned char because char may be signed; Cyrillic bytes at
            // 0x80 and above would otherwise be negative and pass the below-0x20 test.
            EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << where(i) << " holds a control character";
            EXPECT_TRUE(c != '<' && c != '>' && c != '&')
                << where(i) << " holds an HTML mark: the texts go into the page unescaped";
        }
        if (i % 5 == 0) {
            EXPECT_TRUE(questions.insert(line).second) << where(i) << " repeats a question";
        }
    }
    for (int k = 0; k < 75; ++k) {
        const std::set<std::string> answers{lines[5 * k + 1], lines[5 * k + 2], lines[5 * k + 3],
                                            lines[5 * k + 4]};
        EXPECT_EQ(answers.size(), 4u)
            << "the answers of question at " << where(5 * k) << " are not all different";
    }
}

TEST(QuestionBankText, TheFingerprintNamesTheBytesTheProgramHolds) {
    // The 375 lines as Windows-1251, each followed by LF.
    std::string bytes;
    for (const std::string& line : QuestionBank::builtIn().lines())
        bytes += line + '\n';
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[9];
    // The fingerprint is the first four digest bytes as eight lowercase hex digits; hex holds
    // those eight and the terminator.
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
    EXPECT_STREQ(hex, kQuestionBankFingerprint);
}

TEST(QuestionBank, LinesOfAQuestion) {
    std::vector<std::string> lines;
    // Each line's text names its own index, so every accessor's result shows which line it read.
    lines.reserve(375);
    for (int i = 0; i < 375; ++i)
        lines.push_back("L" + std::to_string(i));
    const QuestionBank bank(lines);
    EXPECT_EQ(bank.questionText(0), "L0");
    EXPECT_EQ(bank.answer(0, 1), "L1");
    EXPECT_EQ(bank.questionText(74), "L370");
    EXPECT_EQ(bank.answer(74, 4), "L374");
    EXPECT_EQ(bank.answer(10, 1), "L51") << "the right answer is line 5k + 1";
    try {
        bank.questionText(-100);
        FAIL() << "no error";
    } catch (const KervisError& error) {
        // The message carries the computed line index, 5 × (-100) = -500, not the question number.
        EXPECT_STREQ(error.what(), "List index out of bounds (-500)");
    }
    // 375 is one past the last line.
    EXPECT_THROW(bank.line(375), KervisError);
}

TEST(QuestionCode, IsKPlus16InTwoUpperCaseHexDigits) {
    struct Case {
        int question;
        const char* code;
    };
    // Code = k + 16 in hex: 0 gives 0x10, "10"; 74 gives 90 = 0x5A, "5A".
    const Case cases[] = {{0, "10"},  {9, "19"},  {10, "1A"}, {15, "1F"},
                          {16, "20"}, {73, "59"}, {74, "5A"}};
    for (const auto& c : cases) {
        EXPECT_EQ(questionCode(c.question), c.code);
        EXPECT_EQ(questionOfCode(c.code), c.question);
    }
    std::set<std::string> codes;
    for (int k = 0; k < 75; ++k) {
        ASSERT_EQ(questionOfCode(questionCode(k)), k);
        codes.insert(questionCode(k));
        // Every code against the C library's own hexadecimal, so no digit of the
        // code's table can be wrong or swapped with the round trip still whole.
        char hex[3];
        // k + 16 runs from 16 to 90, so "%02X" always yields two digits; hex fits them and the
        // terminator.
        std::snprintf(hex, sizeof hex, "%02X", k + 16);
        EXPECT_EQ(questionCode(k), hex) << "question " << k;
    }
    EXPECT_EQ(codes.size(), 75u);
}

TEST(QuestionCode, OnlyExactCodesMatch) {
    // Rejected: lower case, values just outside 16..90 ("0F", "5B"), wrong lengths, surrounding
    // spaces and two high bytes.
    for (const char* code : {"1a", "0F", "5B", "", "1", "100", " 10", "10 ", "5a", "\xC0\xC1"})
        EXPECT_FALSE(questionOfCode(code).has_value()) << code;
}
