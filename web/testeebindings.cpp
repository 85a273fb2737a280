// SPDX-License-Identifier: MIT
// The testee's page's module: the browser's run, bound with embind as one
// class, three plain objects, the kinds of a press and the stages of a run, in
// UTF-8 strings, UTF-16 for what was typed and the saved code field, numbers
// and enumerations.
#include "web/browserrun.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(kervistest_testee) {
    using namespace emscripten;
    enum_<PressOutcome::Kind>("PressKind")
        .value("Question", PressOutcome::Kind::Question)
        .value("TestEnded", PressOutcome::Kind::TestEnded)
        .value("Closing", PressOutcome::Kind::Closing);
    enum_<RunStage>("RunStage")
        .value("Introduction", RunStage::Introduction)
        .value("Question", RunStage::Question)
        .value("Result", RunStage::Result);
    value_array<std::array<std::string, 4>>("AnswersInRows")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>());
    value_object<PressShown>("PressShown")
        .field("kind", &PressShown::kind)
        .field("number", &PressShown::number)
        .field("total", &PressShown::total)
        .field("answers", &PressShown::answers)
        .field("resultCode", &PressShown::resultCode)
        .field("correctCount", &PressShown::correctCount)
        .field("pageName", &PressShown::pageName)
        .field("page", &PressShown::page);
    value_object<ResumeShown>("ResumeShown")
        .field("resumed", &ResumeShown::resumed)
        .field("stage", &ResumeShown::stage)
        .field("shown", &ResumeShown::shown)
        .field("checkedRow", &ResumeShown::checkedRow)
        .field("codeField", &ResumeShown::codeField)
        .field("analysed", &ResumeShown::analysed)
        .field("analysis", &ResumeShown::analysis);
    class_<BrowserRun>("BrowserRun")
        .constructor<>()
        .function("press", &BrowserRun::press)
        .function("analyse", &BrowserRun::analyse)
        .function("close", &BrowserRun::close)
        .function("state", &BrowserRun::state)
        .function("resume", &BrowserRun::resume)
        .function("page", &BrowserRun::page)
        .function("pageName", &BrowserRun::pageName);
}
