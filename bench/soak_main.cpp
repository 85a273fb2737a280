// SPDX-License-Identifier: MIT
// Soak: thousands of analyses in one process, then whole test runs through the
// real windows offscreen, each with a new set of windows, printing the resident
// size and the heap in use as it goes. Fails when the heap in use grows by more
// than the limit after the warm-up.
//
//   soak [--analyses N] [--runs N] [--limit-kb K]   (10000, 50, 1024)
#include "benchsupport.h"
#include "desktop/app/windowflow.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "rules/common/kervistesterror.h"
#include "system/pagefile/pagefile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct Memory {
    long residentKb = 0;
    long heapInUseKb = 0;
};

Memory memoryNow() {
    Memory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            memory.residentKb = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    const struct mallinfo2 heap = mallinfo2();
    memory.heapInUseKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    return memory;
}

// The memory after the warm-up and at the end of a phase.
class Phase {
public:
    Phase(const char* name, int total) : name_(name), total_(total) {}

    // Call after each round; prints every tenth of the way.
    void after(int round) {
        const int step = std::max(1, total_ / 10);
        if (round == warmUpRound())
            warm_ = memoryNow();
        if (round % step == 0 || round == total_) {
            const Memory now = memoryNow();
            std::printf("%-9s %6d  resident %7ld kB  heap in use %7ld kB\n", name_, round,
                        now.residentKb, now.heapInUseKb);
            std::fflush(stdout);
            last_ = now;
        }
    }
    int warmUpRound() const { return std::max(1, total_ / 10); }

    // Prints the growth since the warm-up; whether the heap stayed within `limitKb`.
    bool report(long limitKb) const {
        const long heapGrowth = last_.heapInUseKb - warm_.heapInUseKb;
        std::printf("%-9s after round %d: resident %+ld kB, heap in use %+ld kB\n", name_,
                    warmUpRound(), last_.residentKb - warm_.residentKb, heapGrowth);
        return heapGrowth <= limitKb;
    }

private:
    const char* name_;
    int total_;
    Memory warm_;
    Memory last_;
};

std::string allRightCode() {
    std::string code;
    for (int k = 74; k >= 0; --k)
        code += questionCode(k) + "1";
    return code;
}

// The questions in a random order, each answered at random.
std::string mixedCode(std::mt19937& random) {
    std::vector<int> order(75);
    for (int k = 0; k < 75; ++k)
        order[k] = k;
    std::shuffle(order.begin(), order.end(), random);
    std::string code;
    for (const int k : order)
        code += questionCode(k) + static_cast<char>('1' + random() % 4);
    return code;
}

class CountingDisplay : public PageDisplay {
public:
    void navigate(const PageAddress&, const std::string&) override { ++requests; }
    long requests = 0;
};

// Analyses in one process, into a page file of their own directory. Every
// fifth code stops at a letter, as a mistyped code does.
bool soakAnalyses(int count, long limitKb, const QString& directory) {
    const QuestionBank& bank = QuestionBank::builtIn();
    CountingDisplay display;
    const std::filesystem::path pageDirectory = directory.toStdString();
    PageFile file(pageDirectory);
    file.setDisplay(&display);
    ReportPage page(file);
    std::mt19937 random(20100305);
    const std::string allWrong = allWrongCode();
    const std::string allRight = allRightCode();
    const std::string stopsAtALetter =
        questionCode(0) + "1" + questionCode(1) + "3" + questionCode(2) + "X" + allWrong.substr(9);
    long errors = 0;
    Phase phase("analyses", count);
    for (int round = 1; round <= count; ++round) {
        std::string mixed;
        const std::string* code = &allWrong;
        switch (round % 5) {
        case 1:
            code = &allRight;
            break;
        case 2:
        case 3:
            mixed = mixedCode(random);
            code = &mixed;
            break;
        case 4:
            code = &stopsAtALetter;
            break;
        }
        try {
            analyseResultCode(*code, bank, page, [](int) {});
        } catch (const KervisError&) {
            ++errors;
        }
        phase.after(round);
    }
    std::printf("analyses  %d done, %ld errors as designed, %ld page loads asked\n", count, errors,
                display.requests);
    return phase.report(limitKb) && errors == count / 5;
}

// One whole test as a testee takes it: "Вход", 76 presses of next with an
// answer chosen each time, the analysis, and the press that ends the program.
bool wholeRun(std::mt19937& random) {
    bool ended = false;
    WindowFlow app({}, [&] { ended = true; });
    QTest::mouseClick(child<QPushButton>(app.entryWindow(), "Button1"), Qt::LeftButton);
    TestWindow& testWindow = app.testWindow();
    auto* next = child<QPushButton>(testWindow, "next");
    QRadioButton* options[4];
    for (int j = 0; j < 4; ++j)
        options[j] = child<QRadioButton>(testWindow, ("q" + std::to_string(j + 1)).c_str());
    for (int press = 1; press <= 76; ++press) {
        if (press > 1)
            QTest::mouseClick(options[random() % 4], Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    const bool coded = child<QLineEdit>(testWindow, "Edit1")->text().size() == 225;
    QTest::mouseClick(child<QPushButton>(testWindow, "copy"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(next, Qt::LeftButton);
    QCoreApplication::processEvents();
    return coded && ended;
}

bool soakRuns(int count, long limitKb) {
    std::mt19937 random(20100305);
    Phase phase("runs", count);
    int completed = 0;
    for (int round = 1; round <= count; ++round) {
        completed += wholeRun(random);
        // Windows deleted later are gone before the figures are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        phase.after(round);
    }
    std::printf("runs      %d of %d ended with a code of 225 characters\n", completed, count);
    return phase.report(limitKb) && completed == count;
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int analyses = argument(argc, argv, "--analyses", 10000);
    const int runs = argument(argc, argv, "--runs", 50);
    const long limitKb = argument(argc, argv, "--limit-kb", 1024);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    long unexpectedErrors = 0;
    ErrorReporter::setSink([&](const QString& text) {
        ++unexpectedErrors;
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
    });

    QTemporaryDir directory;
    if (!directory.isValid() || !QDir::setCurrent(directory.path())) {
        std::fprintf(stderr, "no directory to work in\n");
        return 2;
    }
    std::printf("before    resident %ld kB\n", memoryNow().residentKb);
    const bool analysesSteady = analyses <= 0 || soakAnalyses(analyses, limitKb, directory.path());
    const bool runsSteady = runs <= 0 || soakRuns(runs, limitKb);
    QDir::setCurrent(QDir::tempPath());

    if (unexpectedErrors != 0)
        std::printf("%ld unexpected error boxes\n", unexpectedErrors);
    const bool steady = analysesSteady && runsSteady && unexpectedErrors == 0;
    std::printf("%s\n",
                steady ? "steady: no growth beyond the limit after the warm-up" : "NOT steady");
    return steady ? 0 : 1;
}
