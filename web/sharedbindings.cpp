// SPDX-License-Identifier: MIT
// What both pages' modules bind: the footer's build information and the
// analysis of a code as either page shows it.
#include "web/browserrun.h"
#include "web/buildinfo.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(kervistest_shared) {
    using namespace emscripten;
    function("programVersion", &buildinfo::programVersion);
    function("bankFingerprint", &buildinfo::bankFingerprint);
    value_object<AnalysisShown>("AnalysisShown")
        .field("correctCount", &AnalysisShown::correctCount)
        .field("pageName", &AnalysisShown::pageName)
        .field("page", &AnalysisShown::page)
        .field("error", &AnalysisShown::error);
}
