// SPDX-License-Identifier: MIT
#pragma once

#include "common/random.h"
#include "page/reportpage.h"
#include "testrun/runstate.h"

#include <string>

// The run the test window works on: its run record and its page. Start-up
// begins it before any window takes input and before the test window exists;
// the test window then takes it over for the rest of the process.
struct TestRun {
    explicit TestRun(ReportPage::DirectoryReader currentDirectory)
        : page(nullptr, std::move(currentDirectory)) {}

    RunState state;
    ReportPage page;
};

// The creation sequence: CurrentQuestion -100, the introduction page written
// and shown (a display attached later is sent to it then), the question order
// drawn, StepNo -1. A failing page operation throws KervisError once the order
// is drawn and StepNo set.
void beginTestRun(TestRun& run, RandomSource& random, const SeedClock& clock);

// The line the page starts with and returns to when the test window closes.
const std::string& introductionLine();
