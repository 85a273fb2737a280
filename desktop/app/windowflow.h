// SPDX-License-Identifier: MIT
#pragma once

#include "desktop/app/localclock.h"
#include "rules/access/curatorcheck.h"
#include "rules/testrun/testrun.h"
#include "system/pagefile/pagefile.h"
#include "system/pagefile/pagefolder.h"

#include <functional>
#include <memory>
#include <optional>

class EntryWindow;
class GeneratorWindow;
class QObject;
class TestWindow;

// What the program takes from outside; tests replace the pieces.
struct ProgramSetup {
    // Offers the curator side through its keyboard shortcuts.
    bool curatorTools = false;
    // The user's decimal separator, for the access numbers of the generator
    // and of the curator check.
    char decimalSeparator = ',';
    // The curator check's secrets (null: none set) and the clock it reads,
    // once a press.
    std::shared_ptr<const SecretMatcher> curatorSecrets;
    LocalClock localClock = systemLocalClockReading;
    // The random source of the question order and the answer rows; null for
    // the program's own.
    RandomSource* random = nullptr;
    SeedClock clock = highResolutionClockReading;
    // The folder start-up chose for the page in place of the current
    // directory, held, and the test window's line about it; nothing for the
    // current directory itself.
    std::optional<pagefolder::MovedPage> pageFolder;
};

// The program's three windows, created once in start-up order and kept until
// the program ends, and every switch between them: the windows only ask, by
// their signals, and this class shows, hides and closes.
class WindowFlow {
public:
    // Creates and shows the entry window and begins the test run: the
    // introduction page is written and the question order drawn before the
    // event loop can deliver any input, and a failure is reported here. The
    // test window and the generator window (both hidden) follow once the entry
    // window's first frame is on screen, or as soon as a switch needs them.
    // `terminate` ends the event loop.
    WindowFlow(ProgramSetup setup, std::function<void()> terminate);
    ~WindowFlow();

    // Creates the test window and then the generator window, unless that is
    // done already.
    void completeStartUp();
    bool startUpComplete() const { return generatorWindow_ != nullptr; }

    EntryWindow& entryWindow() { return *entryWindow_; }
    // These two exist once the start-up is complete.
    TestWindow& testWindow() { return *testWindow_; }
    GeneratorWindow& generatorWindow() { return *generatorWindow_; }

private:
    void connectEntryWindow();
    void connectTestWindow();
    void connectGeneratorWindow();

    std::function<void()> terminate_;
    ProgramSetup setup_;
    CuratorCheck curatorCheck_;
    PageFile pageFile_;
    TestRun testRun_;
    std::unique_ptr<EntryWindow> entryWindow_;
    std::unique_ptr<TestWindow> testWindow_;
    std::unique_ptr<GeneratorWindow> generatorWindow_;
    std::unique_ptr<QObject> firstFrameWatch_;
};
