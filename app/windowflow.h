#pragma once

#include "quiz/testwindow.h"

#include <functional>
#include <memory>

class EntryWindow;
class GeneratorWindow;

// The program's three windows, created once in start-up order and kept until
// the program ends, and every switch between them: the windows only ask, by
// their signals, and this class shows, hides and closes.
class WindowFlow {
public:
    // Creates the entry window (shown), the test window and the generator
    // window (both hidden). `terminate` ends the event loop.
    WindowFlow(TestWindowSetup setup, std::function<void()> terminate);
    ~WindowFlow();

    EntryWindow& entryWindow() { return *entryWindow_; }
    TestWindow& testWindow() { return *testWindow_; }
    GeneratorWindow& generatorWindow() { return *generatorWindow_; }

private:
    void connectEntryWindow();
    void connectTestWindow();
    void connectGeneratorWindow();

    std::function<void()> terminate_;
    std::unique_ptr<EntryWindow> entryWindow_;
    std::unique_ptr<TestWindow> testWindow_;
    std::unique_ptr<GeneratorWindow> generatorWindow_;
};
