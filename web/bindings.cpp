// SPDX-License-Identifier: MIT
// The browser's run and the curator's tools, bound for the pages' scripts with
// embind: two classes, four plain objects, the kinds of a press, the stages of
// a run and lists of texts, in UTF-8 strings, UTF-16 for what was typed and
// the saved code field, numbers and enumerations.
#include "web/browsercurator.h"
#include "web/browserrun.h"

#include <emscripten/bind.h>

// The names given here are the ones the pages' scripts use, so renaming an entry changes what the
// scripts must call.
EMSCRIPTEN_BINDINGS(kervistest) {
    using namespace emscripten;
    // embind exposes each enumerator as a named value, so scripts compare against
    // PressKind.Question and the like rather than raw numbers.
    enum_<PressOutcome::Kind>("PressKind")
        .value("Question", PressOutcome::Kind::Question)
        .value("TestEnded", PressOutcome::Kind::TestEnded)
        .value("Closing", PressOutcome::Kind::Closing);
    enum_<RunStage>("RunStage")
        .value("Introduction", RunStage::Introduction)
        .value("Question", RunStage::Question)
        .value("Result", RunStage::Result);
    // The four-string array reaches the script as a plain array of four, index 0 being the top
    // row, matching PressShown::answers.
    value_array<std::array<std::string, 4>>("AnswersInRows")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>());
    // A value_object is copied field by field into a plain JavaScript object on return, so the
    // script holds a snapshot that later calls do not change.
    value_object<PressShown>("PressShown")
        .field("kind", &PressShown::kind)
        .field("number", &PressShown::number)
        .field("total", &PressShown::total)
        .field("answers", &PressShown::answers)
        .field("resultCode", &PressShown::resultCode)
        .field("correctCount", &PressShown::correctCount)
        .field("pageName", &PressShown::pageName)
        .field("page", &PressShown::page);
    value_object<AnalysisShown>("AnalysisShown")
        .field("correctCount", &AnalysisShown::correctCount)
        .field("pageName", &AnalysisShown::pageName)
        .field("page", &AnalysisShown::page)
        .field("error", &AnalysisShown::error);
    // ResumeShown's shown and analysis fields carry the two objects registered above, and
    // codeField goes across as a UTF-16 JavaScript string.
    value_object<ResumeShown>("ResumeShown")
        .field("resumed", &ResumeShown::resumed)
        .field("stage", &ResumeShown::stage)
        .field("shown", &ResumeShown::shown)
        .field("checkedRow", &ResumeShown::checkedRow)
        .field("codeField", &ResumeShown::codeField)
        .field("analysed", &ResumeShown::analysed)
        .field("analysis", &ResumeShown::analysis);
    // Only the default constructor is bound, so a script always gets a run drawing from the
    // system's entropy; passing another RandomSource is possible only from C++.
    class_<BrowserRun>("BrowserRun")
        .constructor<>()
        .function("press", &BrowserRun::press)
        .function("analyse", &BrowserRun::analyse)
        .function("close", &BrowserRun::close)
        .function("state", &BrowserRun::state)
        .function("resume", &BrowserRun::resume)
        .function("page", &BrowserRun::page)
        .function("pageName", &BrowserRun::pageName)
        .class_function("bankFingerprint", &BrowserRun::bankFingerprint)
        .class_function("programVersion", &BrowserRun::programVersion);
    // Texts converts the entry lists' std::vector<std::string> results; the script reads them
    // through size() and get(i).
    register_vector<std::string>("Texts");
    value_object<NumberShown>("NumberShown")
        .field("number", &NumberShown::number)
        .field("error", &NumberShown::error);
    // The constructor takes a std::u16string, so the script passes the locale's decimal separator
    // as a JavaScript string.
    class_<BrowserCurator>("BrowserCurator")
        .constructor<std::u16string>()
        .function("analyse", &BrowserCurator::analyse)
        .function("number", &BrowserCurator::number)
        .class_function("isNickText", &BrowserCurator::isNickText)
        .class_function("dayEntries", &BrowserCurator::dayEntries)
        .class_function("monthEntries", &BrowserCurator::monthEntries)
        .class_function("hourEntries", &BrowserCurator::hourEntries)
        .class_function("slotEntries", &BrowserCurator::slotEntries);
}
