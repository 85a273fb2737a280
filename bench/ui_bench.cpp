// SPDX-License-Identifier: MIT
// Presses of the test window's buttons, driven through the real windows
// offscreen: each time runs from the click until the page view has loaded the
// page and the queued repaint is done.
//
//   ui_bench [--runs N]    N whole tests, each followed by ten analyses
#include "benchsupport.h"
#include "desktop/app/regionalsettings.h"
#include "desktop/app/windowflow.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorts a copy and takes the middle value, or for an even count the mean of the two middle ones:
// {4, 1, 3, 2} sorts to 1, 2, 3, 4, and with n = 4 gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The index is fraction × (n − 1), truncated, with no interpolation: 20 values at 0.9 give 17.1,
// so index 17, the eighteenth smallest.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// Uses the steady clock, so a change of the wall clock during a run cannot bend the times.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Clicks `button` and waits for the page it asks for; milliseconds. The share of
// the click's own handler goes to `handler` when given.
double pressAndLoad(QPushButton* button, PageView* view, std::vector<double>* handler = nullptr) {
    // The count is read before the click, so the wait below sees the new load whether it happens
    // inside the click or later from the event loop.
    const int loadsBefore = view->loadCount();
    const auto start = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    // The click's press and release are delivered before mouseClick returns, so the time taken
    // here covers the button's own handler.
    if (handler != nullptr)
        handler->push_back(millisecondsSince(start));
    while (view->loadCount() == loadsBefore)
        QCoreApplication::processEvents();
    // The load marks the view for repainting; let that run too.
    QCoreApplication::processEvents();
    return millisecondsSince(start);
}

// The columns are the label, count, median, 90th percentile and maximum, in the widths of the
// heading printed by main.
void print(const char* what, const std::vector<double>& times) {
    std::printf("%-34s %7zu %10.3f %10.3f %10.3f\n", what, times.size(), median(times),
                percentile(times, 0.9), *std::max_element(times.begin(), times.end()));
}

} // namespace

int main(int argc, char** argv) {
    // Without a platform named in the environment the bench runs offscreen, so it needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 20;
    // A "--runs" with no value after it is ignored, a value that is not a number clamps to 1, and
    // the last "--runs" given wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // An error that would open the error box instead prints its text and ends the bench with
    // status 1, so no modal box blocks the loop or skews the times.
    ErrorReporter::setSink([](const QString& text) {
        std::fprintf(stderr, "error box: %s\n", text.toStdString().c_str());
        std::exit(1);
    });
    // The page file is written to the current directory, so each bench run writes into a throwaway
    // directory.
    QTemporaryDir directory;
    if (!directory.isValid() || !QDir::setCurrent(directory.path())) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }

    std::vector<double> firstPress, questionPress, summaryPress, allPresses, nextHandler;
    std::vector<double> analysis, analysisHandler;
    const QString code = QString::fromLatin1(allWrongCode());
    for (int run = 0; run < runs; ++run) {
        // Each run builds a fresh WindowFlow, so every test starts again from the entry window;
        // the terminate callback does nothing here.
        ProgramSetup setup;
        setup.decimalSeparator = userDecimalSeparator();
        WindowFlow app(std::move(setup), [] {});
        QTest::mouseClick(app.entryWindow().findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        TestWindow& form = app.testWindow();
        // The first press is timed only once the test window is on screen.
        if (!QTest::qWaitForWindowExposed(&form)) {
            std::fprintf(stderr, "the test window was not shown\n");
            return 1;
        }
        auto* next = child<QPushButton>(form, "next");
        auto* view = child<PageView>(form, "test");

        // The first press shows the first question and records nothing; the one
        // that records the last answer shows the summary.
        for (int press = 0; form.runState().stepNo < kQuestionCount; ++press) {
            const bool first = press == 0;
            const double time = pressAndLoad(next, view, &nextHandler);
            allPresses.push_back(time);
            if (first)
                firstPress.push_back(time);
            else if (form.runState().stepNo == kQuestionCount)
                summaryPress.push_back(time);
            else
                questionPress.push_back(time);
        }

        // The code is set directly, before any timing, so typing it costs nothing in the analysis
        // times.
        child<QLineEdit>(form, "Edit1")->setText(code);
        auto* copy = child<QPushButton>(form, "copy");
        for (int i = 0; i < 10; ++i)
            analysis.push_back(pressAndLoad(copy, view, &analysisHandler));
        // The window is hidden before this run's WindowFlow is destroyed at the end of the
        // iteration.
        form.hide();
    }

    std::printf("Presses on the test window, offscreen, %d tests\n", runs);
    std::printf("%-34s %7s %10s %10s %10s\n", "press", "count", "median ms", "p90 ms", "max ms");
    print("next, any", allPresses);
    print("next, the first (no answer yet)", firstPress);
    print("next, a question", questionPress);
    print("next, the summary", summaryPress);
    print("  of it the handler, to the load", nextHandler);
    print("copy, all 75 answers wrong", analysis);
    print("  of it the handler, to the load", analysisHandler);
    // These "result name value" lines give the medians in a fixed form that is easy to pick out of
    // the output.
    std::printf("result next.ms %.4f\n", median(allPresses));
    std::printf("result next_question.ms %.4f\n", median(questionPress));
    std::printf("result next_handler.ms %.4f\n", median(nextHandler));
    std::printf("result analysis_ui.ms %.4f\n", median(analysis));
    std::printf("result analysis_handler.ms %.4f\n", median(analysisHandler));
    return 0;
}
