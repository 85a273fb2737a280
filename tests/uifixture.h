// SPDX-License-Identifier: MIT
#pragma once

#include "desktop/app/windowflow.h"
#include "desktop/widgets/testwindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Collects the error boxes shown while it lives, in place of failing the test.
class ErrorRecorder {
public:
    ErrorRecorder();
    ~ErrorRecorder();
    QStringList messages;
};

// Starts the program's windows in a fresh current directory of their own.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the windows and lets the start-up run to its end: the entry
    // window's first frame, then the test and generator windows.
    void startApp(ProgramSetup setup = {});
    // Only what start-up does before the event loop runs.
    void beginApp(ProgramSetup setup = {});

    WindowFlow& app() { return *app_; }
    // The page file's bytes as they are now.
    QByteArray pageFile() const;
    QString pagePath() const;
    QString directory() const { return directory_.path(); }

    template <class Control = QWidget> Control* control(QWidget& window, const char* name) {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The test window as a curator opens it: the generator window's "Тест",
    // which shows the code field with "Сюда ввести код" and "Проверить".
    void openCodeFieldFromGenerator();
    // A real mouse click on a visible button of a window.
    void click(QWidget& window, const char* buttonName);
    // Lets queued work run: the page view loads after the event that asked.
    static void settle();
    // Makes a shown window the active one, so its shortcuts take keys.
    static void activate(QWidget& window);
    // Object names of the visible top-level windows.
    QStringList visibleWindows() const;

    int terminateCalls = 0;

private:
    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<WindowFlow> app_;
};

// Readable test messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

// The program's introduction line and CR LF, as the page file holds it.
QByteArray introductionPage();
