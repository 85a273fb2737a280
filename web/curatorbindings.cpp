// SPDX-License-Identifier: MIT
// The curator's page's module: the analysis and the access-number generator,
// bound with embind as one class, a plain object and lists of texts, in UTF-8
// strings, UTF-16 for what was typed, and numbers.
#include "web/browsercurator.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(kervistest_curator) {
    using namespace emscripten;
    register_vector<std::string>("Texts");
    value_object<NumberShown>("NumberShown")
        .field("number", &NumberShown::number)
        .field("error", &NumberShown::error);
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
