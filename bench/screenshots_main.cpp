// SPDX-License-Identifier: MIT
// Makes the pictures of the README: starts the program's windows, brings each
// into a state worth showing and saves it as PNG into the directory given.
//
//   kervistest_screenshots OUTPUT_DIRECTORY
#include "benchsupport.h"
#include "desktop/app/windowflow.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "screenshots: %s\n", what);
    std::exit(1);
}

// Lets the page view load what was asked and everything repaint.
void settle(QWidget& window) {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    window.repaint();
}

void save(QWidget& window, const QDir& directory, const char* name) {
    if (!QTest::qWaitForWindowExposed(&window))
        fail("a window was not shown");
    settle(window);
    const QString file = directory.filePath(QString::fromLatin1(name));
    if (!window.grab().save(file, "PNG"))
        fail("cannot write a picture");
    std::printf("%s\n", qPrintable(file));
}

// Clicks an answer option on its round mark: the option reaches far beyond its
// text, and a click beside the text does not check it.
void choose(QWidget& window, const char* optionName) {
    auto* option = child<QRadioButton>(window, optionName);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    if (!option->isChecked())
        fail("an answer option did not take the click");
}

void press(QWidget& window, const char* buttonName) {
    QTest::mouseClick(child<QPushButton>(window, buttonName), Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kervistest"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2)
        fail("usage: kervistest_screenshots OUTPUT_DIRECTORY");
    const QDir output(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!output.exists() && !QDir().mkpath(output.path()))
        fail("cannot create the output directory");
    ErrorReporter::setSink([](const QString& text) { fail(qPrintable(text)); });
    QTemporaryDir pageDirectory;
    if (!pageDirectory.isValid() || !QDir::setCurrent(pageDirectory.path()))
        fail("no temporary directory");

    // The same order and rows on every run, so the pictures only change when
    // the windows do.
    StandardRandomSource random;
    std::uint64_t tick = 20240;
    ProgramSetup setup;
    setup.random = &random;
    setup.clock = [&tick] { return ++tick; };
    setup.decimalSeparator = ',';
    WindowFlow app(std::move(setup), [] {});
    // All three windows now, without waiting for the entry window's first frame.
    app.completeStartUp();
    EntryWindow& entry = app.entryWindow();
    TestWindow& testWindow = app.testWindow();
    GeneratorWindow& generator = app.generatorWindow();

    save(entry, output, "entry-window.png");

    // The test window a few questions in, the testee about to choose an answer.
    press(entry, "Button1");
    for (int i = 0; i < 6; ++i)
        press(testWindow, "next");
    // Not the top row, which is checked already.
    static constexpr const char* kOptionNames[] = {"q1", "q2", "q3", "q4"};
    for (const char* name : kOptionNames) {
        if (child<QRadioButton>(testWindow, name)->y() == 128 + 24 * 2)
            choose(testWindow, name);
    }
    save(testWindow, output, "test-window.png");

    // The generator window with a number computed for a nick and a slot.
    testWindow.hide();
    generator.show();
    child<QLineEdit>(generator, "Edit1")->setText(QStringLiteral("Модератор"));
    child<QComboBox>(generator, "ComboBox1")->setCurrentIndex(13);
    child<QComboBox>(generator, "ComboBox2")->setCurrentIndex(2);
    child<QComboBox>(generator, "ComboBox3")->setCurrentIndex(15);
    child<QComboBox>(generator, "ComboBox4")->setCurrentIndex(2);
    press(generator, "Button1");
    save(generator, output, "generator-window.png");

    // The rest of the test with every fourth answer wrong, then the analysis of
    // its result code.
    generator.hide();
    testWindow.show();
    for (int step = 0; testWindow.runState().stepNo < 75; ++step) {
        // q1 always carries the right answer, whatever row it stands in.
        const char* option = step % 4 == 3 ? kOptionNames[1 + step % 3] : "q1";
        choose(testWindow, option);
        press(testWindow, "next");
    }
    press(testWindow, "copy");
    save(testWindow, output, "analysis-page.png");
    return 0;
}
