// SPDX-License-Identifier: MIT
#include "expectedpage.h"
#include "rules/analysis/analysis.h"

#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/reportpage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QuestionBank& bank() {
    return QuestionBank::builtIn();
}

using expectedpage::allCorrectLine;
using expectedpage::cp;
using expectedpage::incompleteLine;
using expectedpage::questionLine;
using expectedpage::unknownQuestionLine;

// The order in which the questions were asked; anything but bank order, so a
// page written in bank order is caught.
int asked(int step) {
    return (step * 7 + 3) % 75;
}

std::vector<int> countsUpTo(int n) {
    std::vector<int> counts(n);
    std::iota(counts.begin(), counts.end(), 1);
    return counts;
}

struct CodeCase {
    std::string name;
    std::string code;
    std::vector<std::string> page; // the lines written last
    int correct = 0;
    int shows = 0;
};

struct ErrorCase {
    std::string name;
    std::string code;
    std::string message;
    int correct = 0;
    std::vector<std::string> written; // the lines written last
    std::vector<std::string> buffer;  // what is left in the page buffer
};

// Test lists name a case rather than dumping its bytes.
void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds a code group by group together with the page it must give.
class CodeBuilder {
public:
    CodeBuilder& right(int k) { return rightGroup(questionCode(k)); }
    // A "1" counts whatever stands before it.
    CodeBuilder& rightGroup(const std::string& codeChars) {
        code_ += codeChars + "1";
        ++groups_;
        ++correct_;
        return *this;
    }
    CodeBuilder& wrong(int k, char digit) {
        code_ += questionCode(k) + digit;
        ++groups_;
        ++wrongGroups_;
        const std::vector<std::string> lines = expectedpage::wrongGroupLines(k, digit);
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        return *this;
    }
    CodeBuilder& unknown(const std::string& codeChars, char digit, const std::string& shownCode) {
        code_ += codeChars + digit;
        ++groups_;
        ++wrongGroups_;
        const std::vector<std::string> lines = expectedpage::unknownGroupLines(shownCode);
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        return *this;
    }
    // Characters the analysis must not read as a group.
    CodeBuilder& ignored(const std::string& text) {
        code_ += text;
        return *this;
    }
    int groups() const { return groups_; }

    CodeCase result(std::string name) const {
        CodeCase c{std::move(name), code_, lines_, correct_, 1 + wrongGroups_};
        if (c.page.empty())
            c.page.push_back(allCorrectLine());
        if (groups_ < 75) {
            c.page.push_back(incompleteLine(groups_));
            ++c.shows;
        }
        return c;
    }

    // The group that stops the analysis: a known or unknown code with a digit
    // that is no decimal digit; `shown` is that character in UTF-8.
    ErrorCase failing(std::string name, const std::string& codeChars, char digit,
                      const std::string& shown) const {
        const auto k = questionOfCode(codeChars);
        ErrorCase c{std::move(name),
                    code_ + codeChars + digit,
                    "'" + shown + "' is not a valid integer value",
                    correct_,
                    lines_,
                    lines_};
        c.buffer.push_back(k ? questionLine(*k) : unknownQuestionLine(codeChars));
        return c;
    }

private:
    std::string code_;
    std::vector<std::string> lines_;
    int groups_ = 0;
    int correct_ = 0;
    int wrongGroups_ = 0;
};

std::string fullCode(char digit) {
    std::string code;
    for (int s = 0; s < 75; ++s)
        code += questionCode(asked(s)) + digit;
    return code;
}

std::vector<CodeCase> codeCases() {
    std::vector<CodeCase> cases;
    {
        CodeBuilder b;
        for (int s = 0; s < 75; ++s)
            b.right(asked(s));
        cases.push_back(b.result("AllRight"));
    }
    {
        CodeBuilder b;
        for (int s = 0; s < 75; ++s)
            b.wrong(asked(s), static_cast<char>('2' + s % 3));
        cases.push_back(b.result("AllWrongDigitsTwoToFour"));
    }
    {
        // Digits that name no wrong answer list the question without an answer line.
        CodeBuilder b;
        const std::string digits = "0567891";
        for (int s = 0; s < 75; ++s) {
            const char d = digits[s % digits.size()];
            if (d == '1')
                b.right(asked(s));
            else
                b.wrong(asked(s), d);
        }
        cases.push_back(b.result("DigitsZeroAndFiveToNine"));
    }
    {
        const std::vector<std::string> badCodes = {"ZZ", "1a", "00", "5B", "<b", "--"};
        CodeBuilder b;
        for (int s = 0; s < 75; ++s) {
            if (s % 4 == 0)
                b.rightGroup(badCodes[(s / 4) % badCodes.size()]);
            else if (s % 4 == 1)
                b.wrong(asked(s), '3');
            else
                b.right(asked(s));
        }
        cases.push_back(b.result("RightDigitWithBadCode"));
    }
    {
        CodeBuilder b;
        for (int s = 0; s < 75; ++s)
            if (s % 2)
                b.right(asked(s));
            else
                b.wrong(asked(s), '4');
        // A wrong group, a group that would fail and markup, all past the 225th character.
        b.ignored(questionCode(0) + "2" + questionCode(1) + "X<b>");
        cases.push_back(b.result("LongerThan225"));
    }
    {
        CodeBuilder b;
        for (int s = 0; s < 10; ++s)
            if (s % 3)
                b.right(asked(s));
            else
                b.wrong(asked(s), '2');
        b.ignored(questionCode(asked(10))); // a last group without its digit
        cases.push_back(b.result("ShorterWithTwoCharactersLeft"));
    }
    {
        // Every answer it holds is right, and still it must not read as a good result.
        CodeBuilder b;
        for (int s = 0; s < 74; ++s)
            b.right(asked(s));
        b.ignored("1");
        cases.push_back(b.result("ShorterAllRightWithOneCharacterLeft"));
    }
    cases.push_back(CodeBuilder().result("Empty"));
    {
        // Question 0 stands in for an unknown code before any code has matched,
        // and the last matched question after; neither may appear.
        CodeBuilder b;
        b.unknown("0F", '2', "0F");
        b.wrong(asked(1), '3');
        b.unknown("5B", '3', "5B");
        b.unknown("<>", '4', "&lt;&gt;");
        b.unknown("&\"", '0', "&amp;&quot;");
        b.unknown(cp("Жж"), '2', cp("Жж"));
        b.rightGroup("??");
        while (b.groups() < 75)
            b.right(asked(b.groups()));
        cases.push_back(b.result("UnknownCode"));
    }
    {
        CodeBuilder b;
        for (int s = 0; s < 75; ++s) {
            const int k = asked(s);
            std::string lower = questionCode(k);
            if (lower[1] >= 'A' && lower[1] <= 'F' && s % 2 == 0) {
                const std::string shown = {lower[0], static_cast<char>(lower[1] - 'A' + 'a')};
                b.unknown(shown, '2', shown);
            } else {
                b.right(k);
            }
        }
        cases.push_back(b.result("LowerCaseCode"));
    }
    return cases;
}

std::vector<ErrorCase> errorCases() {
    std::vector<ErrorCase> cases;
    {
        CodeBuilder b;
        b.right(asked(0)).right(asked(1));
        cases.push_back(b.failing("LetterDigitFirstWrong", questionCode(asked(2)), 'X', "X"));
    }
    {
        CodeBuilder b;
        b.wrong(asked(0), '3').right(asked(1)).wrong(asked(2), '0');
        ErrorCase c = b.failing("CyrillicDigitLater", questionCode(asked(3)), cp("Я")[0], "Я");
        // Nothing after the failing group is read.
        c.code += questionCode(asked(4)) + "2" + questionCode(asked(5)) + "1";
        cases.push_back(c);
    }
    {
        CodeBuilder b;
        b.wrong(asked(0), '2');
        cases.push_back(b.failing("PointDigitWithUnknownCode", "5B", '.', "."));
    }
    {
        CodeBuilder b;
        cases.push_back(b.failing("SignDigitFirstGroup", questionCode(0), '+', "+"));
    }
    return cases;
}

template <typename Case> Case named(const std::vector<Case>& cases, const std::string& name) {
    for (const auto& c : cases) {
        if (c.name == name)
            return c;
    }
    throw std::logic_error("no test case " + name);
}

// The page's output: each write's lines and each show's name, in order.
class RecordingPage : public PageOutput {
public:
    void write(const std::vector<std::string>& lines) override { writes.push_back(lines); }
    void show(const std::string& name) override { shows.push_back(name); }

    // What the view shows once the analysis is over.
    std::vector<std::string> writtenLast() const {
        return writes.empty() ? std::vector<std::string>{} : writes.back();
    }
    void clear() {
        writes.clear();
        shows.clear();
    }

    std::vector<std::vector<std::string>> writes;
    std::vector<std::string> shows;
};

class PageFixture : public ::testing::Test {
protected:
    void analyse(std::string_view code) {
        analyseResultCode(code, bank(), page_, [this](int correct) { counts_.push_back(correct); });
    }

    RecordingPage output_;
    ReportPage page_{output_};
    std::vector<int> counts_;
};

class CodeTableTest : public PageFixture, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTableTest, WritesThePageAndCounts) {
    const CodeCase& c = GetParam();
    analyse(c.code);

    EXPECT_EQ(output_.writtenLast(), c.page);
    EXPECT_EQ(page_.lines(), c.page);
    EXPECT_EQ(counts_, countsUpTo(c.correct));
    EXPECT_EQ(output_.shows,
              std::vector<std::string>(static_cast<std::size_t>(c.shows), "Результат"));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeTableTest, ::testing::ValuesIn(codeCases()),
                         [](const auto& info) { return info.param.name; });

class ErrorTableTest : public PageFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTableTest, StopsAtTheDigitKeepingWhatWasDone) {
    const ErrorCase& c = GetParam();
    try {
        analyse(c.code);
        FAIL() << "no error";
    } catch (const KervisError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(counts_, countsUpTo(c.correct));
    EXPECT_EQ(output_.writtenLast(), c.written);
    EXPECT_EQ(page_.lines(), c.buffer);
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorTableTest, ::testing::ValuesIn(errorCases()),
                         [](const auto& info) { return info.param.name; });

using AnalysisTest = PageFixture;

TEST_F(AnalysisTest, AllCorrectLineIsTheDesignedBytes) {
    EXPECT_EQ(allCorrectLine().size(), 33u);
    analyse(fullCode('1'));
    EXPECT_EQ(output_.writtenLast(), std::vector<std::string>{allCorrectLine()});
}

TEST_F(AnalysisTest, WritesAndShowsOnceForEveryWrongGroup) {
    analyse(fullCode('1'));
    EXPECT_EQ(output_.writes.size(), 1u);
    EXPECT_EQ(output_.shows.size(), 1u);

    output_.clear();
    analyse(fullCode('2'));
    // The all-correct page, the emptied page, then one page per wrong group.
    EXPECT_EQ(output_.writes.size(), 77u);
    EXPECT_EQ(output_.writes[1], std::vector<std::string>{});
    EXPECT_EQ(output_.shows.size(), 76u);

    output_.clear();
    analyse("");
    EXPECT_EQ(output_.writes.size(), 2u);
    EXPECT_EQ(output_.shows.size(), 2u);
}

TEST_F(AnalysisTest, SameCodeTwiceGivesTheSameResult) {
    const CodeCase c = named(codeCases(), "DigitsZeroAndFiveToNine");
    analyse(c.code);
    const std::vector<std::string> first = output_.writtenLast();
    const std::vector<int> firstCounts = counts_;
    counts_.clear();
    analyse(c.code);
    EXPECT_EQ(output_.writtenLast(), first);
    EXPECT_EQ(page_.lines(), c.page);
    EXPECT_EQ(counts_, firstCounts);
}

TEST_F(AnalysisTest, LineLeftByAFailedAnalysisIsGoneFromTheNext) {
    const ErrorCase failed = named(errorCases(), "CyrillicDigitLater");
    EXPECT_THROW(analyse(failed.code), KervisError);

    const CodeCase c = named(codeCases(), "AllWrongDigitsTwoToFour");
    analyse(c.code);
    EXPECT_EQ(output_.writtenLast(), c.page);
}

// The ways a chat, a mail or the code field adds white space to a code.
struct Spacing {
    const char* name;
    std::string (*apply)(const std::string& code);
};

// `separator` after every `width` characters of `code`.
std::string everyFew(const std::string& code, std::size_t width, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); i += width)
        out += code.substr(i, width) + separator;
    return out;
}

const Spacing kSpacings[] = {
    {"SpaceBefore", [](const std::string& code) { return " " + code; }},
    {"LineBreakAfter", [](const std::string& code) { return code + "\r\n"; }},
    // Mail wraps a long line; the field turns the breaks into spaces.
    {"WrappedWithCrLf", [](const std::string& code) { return everyFew(code, 76, "\r\n"); }},
    {"WrappedWithLf", [](const std::string& code) { return everyFew(code, 64, "\n"); }},
    {"BreaksTurnedIntoSpaces", [](const std::string& code) { return everyFew(code, 70, " "); }},
    {"TabsFormFeedsVerticalTabs",
     [](const std::string& code) { return "\t" + everyFew(code, 5, "\f") + "\v\t"; }},
    {"NoBreakSpaces", [](const std::string& code) { return "\xA0" + everyFew(code, 50, "\xA0"); }},
    // Inside a group too, in the digit's place.
    {"BetweenEveryCharacter", [](const std::string& code) { return " " + everyFew(code, 1, " "); }},
};

bool holdsWhiteSpace(const std::string& code) {
    return code.find_first_of(" \t\n\v\f\r\xA0") != std::string::npos;
}

// Every code of the tables, spaced in every way, reads as the code alone.
TEST_F(AnalysisTest, WhiteSpaceIsDroppedBeforeTheGroupsAreRead) {
    for (const Spacing& spacing : kSpacings) {
        SCOPED_TRACE(spacing.name);
        for (const CodeCase& c : codeCases()) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(holdsWhiteSpace(c.code));
            counts_.clear();
            output_.clear();
            analyse(spacing.apply(c.code));
            EXPECT_EQ(output_.writtenLast(), c.page);
            EXPECT_EQ(page_.lines(), c.page);
            EXPECT_EQ(counts_, countsUpTo(c.correct));
            EXPECT_EQ(output_.shows.size(), static_cast<std::size_t>(c.shows));
        }
        for (const ErrorCase& c : errorCases()) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(holdsWhiteSpace(c.code));
            counts_.clear();
            try {
                analyse(spacing.apply(c.code));
                ADD_FAILURE() << "no error";
            } catch (const KervisError& error) {
                EXPECT_EQ(error.what(), c.message);
            }
            EXPECT_EQ(counts_, countsUpTo(c.correct));
            EXPECT_EQ(output_.writtenLast(), c.written);
            EXPECT_EQ(page_.lines(), c.buffer);
        }
    }
}

// White space alone is an empty code, and a code with white space inside a
// group reads the characters around it as one group.
TEST_F(AnalysisTest, WhiteSpaceAloneOrInsideAGroup) {
    const CodeCase empty = named(codeCases(), "Empty");
    analyse(" \t\r\n\xA0\f\v ");
    EXPECT_EQ(output_.writtenLast(), empty.page);
    EXPECT_EQ(counts_, std::vector<int>{});

    analyse(questionCode(4) + " \r\n1" + questionCode(7).substr(0, 1) + "\n" +
            questionCode(7).substr(1) + "\t3");
    EXPECT_EQ(counts_, std::vector<int>{1});
    EXPECT_EQ(page_.lines(), (CodeBuilder().right(4).wrong(7, '3').result("").page));
}

} // namespace
