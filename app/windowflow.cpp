#include "windowflow.h"

#include "access/generatorwindow.h"
#include "quiz/entrywindow.h"
#include "quiz/questionbank.h"

WindowFlow::WindowFlow(TestWindowSetup setup, std::function<void()> terminate)
    : terminate_(std::move(terminate)) {
    const bool curatorTools = setup.curatorTools;
    const char decimalSeparator = setup.decimalSeparator;
    // The entry window is created first and shown as its creation completes;
    // the test window's creation then writes the page and draws the order,
    // before anything can be pressed.
    entryWindow_ = std::make_unique<EntryWindow>();
    entryWindow_->show();
    testWindow_ = std::make_unique<TestWindow>(QuestionBank::builtIn(), std::move(setup));
    generatorWindow_ = std::make_unique<GeneratorWindow>(decimalSeparator);
    connectEntryWindow();
    connectTestWindow();
    connectGeneratorWindow();
    if (curatorTools)
        entryWindow_->enableCuratorShortcut();
}

WindowFlow::~WindowFlow() = default;

// "Вход" shows the new window before it hides the old one; every other switch
// hides first and then shows.
void WindowFlow::connectEntryWindow() {
    EntryWindow* entry = entryWindow_.get();
    QObject::connect(entry, &EntryWindow::testWindowRequested, entry, [this] {
        testWindow_->show();
        entryWindow_->hide();
    });
    QObject::connect(entry, &EntryWindow::generatorWindowRequested, entry, [this] {
        entryWindow_->hide();
        generatorWindow_->show();
    });
    // The entry window is the main window: once it has closed, the program ends.
    QObject::connect(entry, &EntryWindow::programEndRequested, entry, [this] { terminate_(); });
}

void WindowFlow::connectTestWindow() {
    TestWindow* test = testWindow_.get();
    QObject::connect(test, &TestWindow::entryWindowRequested, test, [this] {
        testWindow_->hide();
        entryWindow_->show();
    });
    QObject::connect(test, &TestWindow::generatorWindowRequested, test, [this] {
        testWindow_->hide();
        generatorWindow_->show();
    });
    QObject::connect(test, &TestWindow::programEndRequested, test,
                     [this] { entryWindow_->close(); });
}

void WindowFlow::connectGeneratorWindow() {
    GeneratorWindow* generator = generatorWindow_.get();
    QObject::connect(generator, &GeneratorWindow::entryWindowRequested, generator, [this] {
        generatorWindow_->hide();
        entryWindow_->show();
    });
    QObject::connect(generator, &GeneratorWindow::testWindowRequested, generator, [this] {
        generatorWindow_->hide();
        testWindow_->show();
        testWindow_->revealCuratorCodeField();
    });
    QObject::connect(generator, &GeneratorWindow::programEndRequested, generator,
                     [this] { entryWindow_->close(); });
}
