// SPDX-License-Identifier: MIT
// The table of pasted codes through the rules alone: the count, the error and
// the page the view shows once the analysis is over.
#include "pastedcodes.h"
#include "rules/bank/questionbank.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/memorypage.h"
#include "rules/testrun/testrun.h"

#include <gtest/gtest.h>

namespace {

class PastedCodeRules : public ::testing::TestWithParam<PastedCode> {};

TEST_P(PastedCodeRules, GivesTheTablesCountErrorAndPage) {
    const PastedCode& code = GetParam();
    MemoryPage page;
    TestRun run(QuestionBank::builtIn(), page);
    run.begin();
    page.load();
    int count = 0;
    std::string error;
    try {
        run.analyse(code.input, [&count](int correct) { count = correct; });
    } catch (const KervisError& thrown) {
        error = errorBoxText(thrown.message());
    }
    page.load();
    EXPECT_EQ(count, code.count);
    EXPECT_EQ(error, code.error);
    EXPECT_EQ(page.displayedLines(), code.page);
    EXPECT_EQ(page.displayedName(), "Результат");
}

INSTANTIATE_TEST_SUITE_P(Table, PastedCodeRules, ::testing::ValuesIn(pastedCodes()),
                         [](const ::testing::TestParamInfo<PastedCode>& info) {
                             return testNameOf(info.param);
                         });

} // namespace
