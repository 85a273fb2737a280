// SPDX-License-Identifier: MIT
// Arbitrary code text through the result-code analysis, with the real question
// bank and a page file on disk. The only error it may raise is the conversion
// error of a wrong group's answer character, and what it leaves behind must
// agree with the code: the count of right groups before any failure, and a page
// file holding what the last write wrote.
#include "fuzzcheck.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/pagetext.h"
#include "rules/page/reportpage.h"
#include "system/pagefile/pagefile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class RecordingDisplay : public PageDisplay {
public:
    void navigate(const PageAddress& page, const std::string&) override {
        ++requests;
        lastFile = page.absoluteFile;
    }
    int requests = 0;
    fs::path lastFile;
};

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the code must give, worked out group by group from the text alone.
struct Expectation {
    int correct = 0;
    std::optional<char> failingCharacter;
};

Expectation expectationOf(std::string_view text) {
    // A result code holds no white space; the analysis drops it first.
    std::string code;
    for (const char c : text) {
        if (std::string_view(" \t\n\v\f\r\xA0").find(c) == std::string_view::npos)
            code += c;
    }
    Expectation expected;
    const std::size_t groups = std::min<std::size_t>(code.size() / 3, 75);
    for (std::size_t g = 0; g < groups; ++g) {
        const char digit = code[3 * g + 2];
        if (digit == '1') {
            ++expected.correct;
        } else if (digit < '0' || digit > '9') {
            expected.failingCharacter = digit;
            break;
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    const QuestionBank& bank = QuestionBank::builtIn();
    RecordingDisplay display;
    PageFile file(fuzzWorkFolder("analysis"));
    file.setDisplay(&display);
    ReportPage page(file);
    // A line left over from an earlier writer: the analysis starts by clearing it.
    page.addPageLine("stale");

    int shown = 0;
    bool countsInSteps = true;
    const auto showCount = [&](int correct) {
        countsInSteps = countsInSteps && correct == shown + 1;
        shown = correct;
    };

    const Expectation expected = expectationOf(code);
    bool failed = false;
    try {
        analyseResultCode(code, bank, page, showCount);
    } catch (const KervisError& error) {
        failed = true;
        fuzzExpect(expected.failingCharacter.has_value(), "an error for a code of digits only",
                   error.what());
        const std::string message = "'" +
                                    cp1251::toUtf8(std::string(1, *expected.failingCharacter)) +
                                    "' is not a valid integer value";
        fuzzExpect(carriesMessage(error, message), "not the designed conversion error",
                   error.what());
    }
    // Any other exception leaves this function, and libFuzzer reports it.
    fuzzExpect(failed == expected.failingCharacter.has_value(),
               "a non-digit answer character passed the analysis");
    fuzzExpect(countsInSteps, "the count did not rise one by one");
    fuzzExpect(shown == expected.correct, "the count is not the number of right groups");
    fuzzExpect(display.requests >= 1, "the page was never shown");
    fuzzExpect(display.lastFile == fuzzWorkFolder("analysis") / PageFile::kFileName,
               "the page shown is not the page written");
    fuzzExpect(page.lines().empty() || page.lines().front() != "stale",
               "the page kept a line of its earlier writer");

    // A failure leaves the failing group's question line in the buffer unwritten.
    std::vector<std::string> written = page.lines();
    if (failed) {
        fuzzExpect(!written.empty(), "the failing group left no question line");
        written.pop_back();
    }
    fuzzExpect(fileBytes(fuzzWorkFolder("analysis") / PageFile::kFileName) ==
                   pageFileBytes(written),
               "the page file does not hold the last page written");
    return 0;
}
