// SPDX-License-Identifier: MIT
#include "windowflow.h"

#include "desktop/ui/errorreporter.h"
#include "desktop/ui/programicon.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "system/pagefile/filesizesignal.h"

#include <QEvent>
#include <QWindow>

namespace {

// Runs `action` once, queued, after the watched window's first exposure has
// been handled: the window is then painted and on screen.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWindow* window, std::function<void()> action)
        : window_(window), action_(std::move(action)) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            // Queued from inside the filter, it runs after the exposure has
            // painted the window, and through the dispatcher like every
            // queued call: an error there is shown and the program goes on.
            runLater(this, action_);
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> action_;
};

} // namespace

WindowFlow::WindowFlow(ProgramSetup setup, std::function<void()> terminate)
    : terminate_(std::move(terminate)), setup_(std::move(setup)),
      curatorCheck_(setup_.curatorSecrets, setup_.localClock, setup_.decimalSeparator),
      pageFile_(setup_.pageFolder ? PageFile(setup_.pageFolder->folder) : PageFile()),
      testRun_(QuestionBank::builtIn(), pageFile_, setup_.random, setup_.clock) {
    // A page that meets the file-size limit is a short write and its error,
    // not the end of the program and of the result code on screen.
    filesizesignal::ignore();
    // The entry window is created first and shown as its creation completes;
    // its shortcut works from its first frame.
    entryWindow_ = std::make_unique<EntryWindow>();
    connectEntryWindow();
    if (setup_.curatorTools)
        entryWindow_->enableCuratorShortcut();
    entryWindow_->show();
    // The rest of the start-up runs queued, outside any handler: an error
    // there goes to the error box like a handler's.
    firstFrameWatch_ = std::make_unique<FirstFrameWatch>(entryWindow_->windowHandle(), [this] {
        ErrorReporter::guard([this] { completeStartUp(); });
    });
    // The page and the order are in place before the event loop runs, so no
    // input can reach a window before them. A failing page write is shown
    // here; the order is drawn all the same.
    ErrorReporter::guard([this] { testRun_.begin(); });
}

WindowFlow::~WindowFlow() = default;

void WindowFlow::completeStartUp() {
    // Every window carries the program's icon; the entry window takes it on
    // after its first frame, which does not wait for the pictures.
    useProgramIcon();
    // Each window once: a start-up that failed half-way goes on from there.
    if (!testWindow_) {
        testWindow_ = std::make_unique<TestWindow>(testRun_, curatorCheck_, setup_.curatorTools);
        connectTestWindow();
        if (setup_.pageFolder)
            testWindow_->showPageFolderNote(QString::fromStdString(setup_.pageFolder->note));
        // The introduction page that start-up showed loads into the view now.
        pageFile_.setDisplay(testWindow_->pageDisplay());
    }
    if (!generatorWindow_) {
        generatorWindow_ = std::make_unique<GeneratorWindow>(setup_.decimalSeparator);
        connectGeneratorWindow();
    }
}

// "Вход" shows the new window before it hides the old one; every other switch
// hides first and then shows. A switch that comes before the first frame has
// completed the start-up completes it first.
void WindowFlow::connectEntryWindow() {
    EntryWindow* entry = entryWindow_.get();
    QObject::connect(entry, &EntryWindow::testWindowRequested, entry, [this] {
        completeStartUp();
        testWindow_->show();
        entryWindow_->hide();
    });
    QObject::connect(entry, &EntryWindow::generatorWindowRequested, entry, [this] {
        completeStartUp();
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
