// SPDX-License-Identifier: MIT
// kervistest-analyse-code CODE: the desktop's analysis of a result code, for
// the browser tests to hold the browser's against. The code goes through the
// desktop's own path (TestRun::analyse over the built-in bank); the output is
// the right answers' count on the first line, then the page the view shows
// afterwards, as the desktop's page file holds it, converted to UTF-8.
#include "bank/questionbank.h"
#include "common/kervistesterror.h"
#include "common/utf8.h"
#include "page/memorypage.h"
#include "page/pagetext.h"
#include "testrun/testrun.h"

#include <iostream>
#include <optional>
#include <string>

namespace {

// The argument's UTF-8 as the UTF-16 a code field holds.
std::optional<std::u16string> utf16(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const utf8::Decoded next = utf8::decode(text);
        if (next.length == 0)
            return std::nullopt;
        if (next.character >= 0x10000) {
            const char32_t offset = next.character - 0x10000;
            units += static_cast<char16_t>(0xD800 + (offset >> 10));
            units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            units += static_cast<char16_t>(next.character);
        }
        text.remove_prefix(next.length);
    }
    return units;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kervistest-analyse-code CODE\n";
        return 2;
    }
    const std::optional<std::u16string> code = utf16(argv[1]);
    if (!code) {
        std::cerr << "kervistest-analyse-code: the code is no UTF-8 text\n";
        return 2;
    }
    MemoryPage page;
    TestRun run(QuestionBank::builtIn(), page);
    int count = 0;
    int status = 0;
    try {
        run.analyse(*code, [&count](int correct) { count = correct; });
    } catch (const KervisError& error) {
        std::cerr << errorBoxText(error.message()) << '\n';
        status = 1;
    }
    page.load();
    std::cout << count << '\n' << pageHtml(pageFileBytes(page.displayedLines()));
    return status;
}
