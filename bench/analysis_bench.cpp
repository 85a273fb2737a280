// SPDX-License-Identifier: MIT
#include "benchsupport.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "system/pagefile/pagefile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The heaviest analysis: every one of the 75 answers wrong, so the page is
// rewritten and shown after each group, here into real files.
void BM_AnalyseAllWrongCode(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kervistest-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    const std::filesystem::path dir = pattern;

    const std::string code = allWrongCode();

    const QuestionBank& bank = QuestionBank::builtIn();
    PageFile file(dir);
    ReportPage page(file);
    int shown = 0;
    for (auto _ : state) {
        analyseResultCode(code, bank, page, [&shown](int correct) { shown = correct; });
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * 75);

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_AnalyseAllWrongCode)->Unit(benchmark::kMicrosecond);

} // namespace
