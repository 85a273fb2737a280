// SPDX-License-Identifier: MIT
#include "uifixture.h"

#include "desktop/ui/errorreporter.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {
// The sink an ErrorRecorder puts back when it ends, the same rule main sets up: an error box shown
// outside a recorder fails the running test.
void failOnErrorBox(const QString& text) {
    ADD_FAILURE() << "unexpected error box: " << text.toStdString();
}
} // namespace

ErrorRecorder::ErrorRecorder() {
    // The lambda captures this, so the recorder has to outlive every box shown while it is the
    // sink. Its destructor puts back the failing sink, not whichever sink was set before.
    ErrorReporter::setSink([this](const QString& text) { messages << text; });
}

ErrorRecorder::~ErrorRecorder() {
    ErrorReporter::setSink(failOnErrorBox);
}

void UiFixture::SetUp() {
    ASSERT_TRUE(directory_.isValid());
    // The old directory is saved before the switch so TearDown can return to it. The windows write
    // their page file into the temporary directory, where pagePath finds it.
    previousDirectory_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(directory_.path()));
}

void UiFixture::TearDown() {
    // The windows are destroyed before the directory changes back and before the temporary
    // directory is removed along with the fixture.
    app_.reset();
    QDir::setCurrent(previousDirectory_);
}

void UiFixture::beginApp(ProgramSetup setup) {
    // The previous windows are destroyed before new ones are built, so two sets never exist at
    // once. The terminate callback only counts its calls.
    app_.reset();
    app_ = std::make_unique<WindowFlow>(std::move(setup), [this] { ++terminateCalls; });
}

void UiFixture::startApp(ProgramSetup setup) {
    beginApp(std::move(setup));
    // qWaitFor keeps the event loop running until start-up reports itself complete or the wait
    // times out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app_->startUpComplete(); }))
        << "the first frame did not complete the start-up";
}

void UiFixture::openCodeFieldFromGenerator() {
    app_->entryWindow().hide();
    app_->generatorWindow().show();
    click(app_->generatorWindow(), "Button3");
    settle();
}

QString UiFixture::pagePath() const {
    return directory_.filePath(QStringLiteral("tester.html"));
}

QByteArray UiFixture::pageFile() const {
    QFile file(pagePath());
    // A missing file fails the test but the call still goes on and returns what readAll gives for
    // a file that did not open.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void UiFixture::click(QWidget& window, const char* buttonName) {
    auto* button = control<QAbstractButton>(window, buttonName);
    ASSERT_NE(button, nullptr);
    // A click on a hidden button would not stand for anything a user could do.
    ASSERT_TRUE(button->isVisible()) << buttonName << " is not visible";
    QTest::mouseClick(button, Qt::LeftButton);
}

void UiFixture::activate(QWidget& window) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
}

void UiFixture::settle() {
    QCoreApplication::processEvents();
}

QStringList UiFixture::visibleWindows() const {
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            names << window->objectName();
    }
    // Sorting lets the comparison ignore the order in which Qt lists top-level widgets.
    names.sort();
    return names;
}

QByteArray introductionPage() {
    return QByteArray::fromStdString(introductionLine()) + "\r\n";
}
