// SPDX-License-Identifier: MIT
// kervistest-analyse-code CODE: the desktop's analysis of a result code, for
// the browser tests to hold the browser's against. The code goes through the
// desktop's own path (TestRun::analyse over the built-in bank); the output is
// the right answers' count on the first line, then the page the view shows
// afterwards, as the desktop's page file holds it, converted to UTF-8.
#include "rules/bank/questionbank.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/memorypage.h"
#include "rules/page/pagetext.h"
#include "rules/testrun/testrun.h"
#include "tests/utf16text.h"

#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kervistest-analyse-code CODE\n";
        return 2;
    }
    const std::optional<std::u16string> code = utf16Of(argv[1]);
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
