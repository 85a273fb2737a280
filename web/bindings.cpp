// SPDX-License-Identifier: MIT
// The browser's run, bound for the page's script with embind: one class and
// two plain objects, all in UTF-8 strings and numbers.
#include "web/browserrun.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(kervistest) {
    using namespace emscripten;
    value_array<std::array<std::string, 4>>("AnswersInRows")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>());
    value_object<PressShown>("PressShown")
        .field("kind", &PressShown::kind)
        .field("number", &PressShown::number)
        .field("total", &PressShown::total)
        .field("pageNumber", &PressShown::pageNumber)
        .field("answers", &PressShown::answers)
        .field("resultCode", &PressShown::resultCode)
        .field("correctCount", &PressShown::correctCount)
        .field("pageKind", &PressShown::pageKind)
        .field("page", &PressShown::page);
    value_object<AnalysisShown>("AnalysisShown")
        .field("correctCount", &AnalysisShown::correctCount)
        .field("page", &AnalysisShown::page)
        .field("error", &AnalysisShown::error);
    class_<BrowserRun>("BrowserRun")
        .constructor<>()
        .function("press", &BrowserRun::press)
        .function("analyse", &BrowserRun::analyse)
        .function("close", &BrowserRun::close)
        .function("page", &BrowserRun::page)
        .class_function("bankFingerprint", &BrowserRun::bankFingerprint)
        .class_function("programVersion", &BrowserRun::programVersion);
}
