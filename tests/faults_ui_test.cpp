// SPDX-License-Identifier: MIT
// File-system faults met through the real windows: the page file is a
// directory, the disk is full, the current directory is gone. Each press under
// a fault shows the designed message and the program goes on with its run
// state, result code and fields intact; once the fault is gone the next press
// works and writes the page.
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "rules/page/pagetext.h"
#include "rules/testrun/teststep.h"
#include "startanew_posix.h"
#include "system/pagefile/pagefile.h"
#include "uifixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

struct Fault {
    const char* name;
    // Puts the fault in place; the page file may already exist.
    void (*inject)(const QString& directory);
    // Takes it away again.
    void (*remove)(const QString& directory);
    // The error box's text, given the page file's full path.
    QString (*message)(const QString& pagePath);
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

fs::path pathOf(const QString& directory) {
    return fs::path(directory.toStdString());
}

void removePageFile(const QString& directory) {
    std::error_code ignored;
    fs::remove(pathOf(directory) / "tester.html", ignored);
}

const Fault kFaults[] = {
    {"PageFileIsADirectory",
     [](const QString& directory) {
         removePageFile(directory);
         fs::create_directory(pathOf(directory) / "tester.html");
     },
     [](const QString& directory) { fs::remove(pathOf(directory) / "tester.html"); },
     [](const QString& pagePath) {
         return QStringLiteral("Cannot create file \"%1\". Is a directory.").arg(pagePath);
     }},
    // Tests run as root, so a full disk is the way to make a write fail.
    {"DiskIsFull",
     [](const QString& directory) {
         removePageFile(directory);
         fs::create_symlink("/dev/full", pathOf(directory) / "tester.html");
     },
     [](const QString& directory) { fs::remove(pathOf(directory) / "tester.html"); },
     [](const QString&) { return QStringLiteral("Stream write error."); }},
    // The page keeps the name start-up gave it.
    {"CurrentDirectoryRemoved",
     [](const QString& directory) {
         removePageFile(directory);
         fs::remove(pathOf(directory));
     },
     // A process cannot go back into a removed directory: the fault is gone
     // once it stands in a directory again, here a new one at the same path.
     [](const QString& directory) {
         fs::create_directory(pathOf(directory));
         ASSERT_TRUE(QDir::setCurrent(directory));
     },
     [](const QString& pagePath) {
         return QStringLiteral("Cannot create file \"%1\". No such file or directory.")
             .arg(pagePath);
     }},
};

// What a press must leave alone, or change only as the run says.
struct Observed {
    RunState run;
    QString edit1Text;
    bool edit1Visible;
    bool copyVisible;
    QString copyCaption;
    QString nextCaption;
    int nextTop;

    bool operator==(const Observed& other) const {
        return run.stepNo == other.run.stepNo && run.totalQuestions == other.run.totalQuestions &&
               run.currentQuestion == other.run.currentQuestion &&
               run.questionSchedule == other.run.questionSchedule &&
               run.correctCount == other.run.correctCount &&
               run.resultCode == other.run.resultCode && edit1Text == other.edit1Text &&
               edit1Visible == other.edit1Visible && copyVisible == other.copyVisible &&
               copyCaption == other.copyCaption && nextCaption == other.nextCaption &&
               nextTop == other.nextTop;
    }
};

void PrintTo(const Observed& seen, std::ostream* out) {
    *out << "{StepNo " << seen.run.stepNo << ", CorrectCount " << seen.run.correctCount
         << ", ResultCode \"" << seen.run.resultCode << "\", Edit1 \""
         << seen.edit1Text.toStdString() << "\"" << (seen.edit1Visible ? " shown" : " hidden")
         << ", copy \"" << seen.copyCaption.toStdString() << "\""
         << (seen.copyVisible ? " shown" : " hidden") << ", next \""
         << seen.nextCaption.toStdString() << "\" at " << seen.nextTop << "}";
}

class FaultFixture : public UiFixture, public ::testing::WithParamInterface<Fault> {
protected:
    void TearDown() override {
        // A fault a failed assertion left behind must not outlive the test.
        if (!QDir(directory()).exists())
            QDir().mkpath(directory());
        if (QFileInfo(pagePath()).isSymLink() || QFileInfo(pagePath()).isDir())
            fs::remove(pathOf(pagePath()));
        UiFixture::TearDown();
    }

    void enterTest() {
        startApp();
        click(app().entryWindow(), "Button1");
        for (int j = 0; j < 4; ++j)
            options[j] = control<QRadioButton>(testWindow(), ("q" + std::to_string(j + 1)).c_str());
    }
    TestWindow& testWindow() { return app().testWindow(); }
    const RunState& run() { return testWindow().runState(); }
    QLineEdit* edit1() { return control<QLineEdit>(testWindow(), "Edit1"); }
    QPushButton* copy() { return control<QPushButton>(testWindow(), "copy"); }
    QPushButton* next() { return control<QPushButton>(testWindow(), "next"); }
    QString timeText() { return control<QLabel>(testWindow(), "time")->text(); }

    // Chooses an answer that varies from press to press, then presses next.
    void answerAndPressNext(int press) {
        if (run().stepNo >= 0 && run().stepNo < 75) {
            QTest::mouseClick(options[press % 4], Qt::LeftButton, {}, QPoint(5, 8));
            ASSERT_TRUE(options[press % 4]->isChecked());
        }
        click(testWindow(), "next");
    }

    Observed observe() {
        return {run(),          edit1()->text(), edit1()->isVisible(), copy()->isVisible(),
                copy()->text(), next()->text(),  next()->y()};
    }

    // The group a press records now: the question on screen and the checked option.
    std::string groupOfThisPress() {
        for (int j = 0; j < 4; ++j) {
            if (options[j]->isChecked())
                return questionCode(run().currentQuestion) + std::to_string(j + 1);
        }
        ADD_FAILURE() << "no option is checked";
        return {};
    }

    // A press of `button` under the fault: only the designed error box.
    void pressUnderFault(const char* button) {
        ErrorRecorder errors;
        click(testWindow(), button);
        EXPECT_EQ(errors.messages, QStringList{GetParam().message(pagePath())});
    }

    // Every group a code of a question once, its digit an option.
    void expectWellFormedCode(const std::string& code) {
        ASSERT_EQ(code.size() % 3, 0u);
        std::set<std::string> codes;
        int right = 0;
        for (std::size_t g = 0; g < code.size(); g += 3) {
            EXPECT_TRUE(questionOfCode(code.substr(g, 2)).has_value()) << code;
            EXPECT_NE(std::string("1234").find(code[g + 2]), std::string::npos) << code;
            codes.insert(code.substr(g, 2));
            right += code[g + 2] == '1';
        }
        EXPECT_EQ(codes.size(), code.size() / 3) << "a question recorded twice: " << code;
        EXPECT_EQ(right, run().correctCount);
    }

    // The page the analysis of `code` gives, built apart from the window.
    static QByteArray analysisPage(const std::string& code) {
        QTemporaryDir elsewhere;
        PageFile file(pathOf(elsewhere.path()));
        ReportPage page(file);
        analyseResultCode(code, QuestionBank::builtIn(), page, [](int) {});
        return QByteArray::fromStdString(pageFileBytes(page.lines()));
    }

    // The bank question whose page `page` is, or -1.
    static int questionWithPage(const QByteArray& page) {
        for (int k = 0; k < kQuestionCount; ++k) {
            if (page == QByteArray::fromStdString(QuestionBank::builtIn().questionText(k)) + "\r\n")
                return k;
        }
        return -1;
    }

    QByteArray questionPage() {
        return QByteArray::fromStdString(
                   QuestionBank::builtIn().questionText(run().currentQuestion)) +
               "\r\n";
    }

    std::array<QRadioButton*, 4> options{};
};

} // namespace

// A press under the fault changes nothing: the same question with the same
// answers in the same rows, nothing recorded. The whole test then gives a code
// of exactly the answers chosen for the questions shown, in the order shown.
TEST_P(FaultFixture, APressMidTestChangesNothingAndTheCodeHoldsTheAnswersGiven) {
    enterTest();
    std::string given;
    // The question on screen, read from the page file after each press that
    // wrote it and checked against the captions, never taken from the run.
    int onScreen = -1;
    const auto readScreen = [&] {
        if (run().stepNo < 75)
            onScreen = questionWithPage(pageFile());
    };
    const auto answerShown = [&](int press) {
        ASSERT_GE(onScreen, 0) << "the page file shows a question";
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(options[j]->text().toStdString(),
                      cp1251::toUtf8(QuestionBank::builtIn().answer(onScreen, j + 1)));
        given += questionCode(onScreen) + std::to_string(press % 4 + 1);
        answerAndPressNext(press);
        readScreen();
    };
    click(testWindow(), "next");
    readScreen();
    for (int press = 1; press < 6; ++press)
        answerShown(press);
    ASSERT_EQ(run().stepNo, 5);

    auto* view = control<PageView>(testWindow(), "test");
    settle();
    const int loads = view->loadCount();
    const QString shown = view->toPlainText();
    QStringList captions;
    std::array<int, 4> tops{};
    for (int j = 0; j < 4; ++j) {
        captions << options[j]->text();
        tops[j] = options[j]->y();
    }
    QTest::mouseClick(options[3], Qt::LeftButton, {}, QPoint(5, 8));

    GetParam().inject(directory());
    for (int press = 0; press < 2; ++press) {
        const Observed before = observe();
        pressUnderFault("next");
        settle();
        EXPECT_EQ(observe(), before) << "nothing recorded, nothing advanced";
        EXPECT_EQ(view->loadCount(), loads) << "the page on screen stays as it was";
        EXPECT_EQ(view->toPlainText(), shown);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(options[j]->text(), captions[j]);
            EXPECT_EQ(options[j]->y(), tops[j]);
        }
        EXPECT_TRUE(options[3]->isChecked()) << "the testee's choice stands";
        EXPECT_EQ(control<QLabel>(testWindow(), "Label3")->text(), QStringLiteral("6"));
    }

    GetParam().remove(directory());
    // Pressing again goes on as if the failed presses had never happened.
    answerShown(7);
    EXPECT_EQ(run().stepNo, 6);
    EXPECT_EQ(run().resultCode, given);
    for (int press = 8; press < 77; ++press)
        answerShown(press);
    EXPECT_EQ(run().stepNo, 75);
    EXPECT_EQ(run().resultCode, given);
    EXPECT_EQ(edit1()->text().toStdString(), given);
    expectWellFormedCode(given);
    EXPECT_EQ(given.size(), 225u);
}

TEST_P(FaultFixture, TheAnalysisGoesOnAndLeavesTheRunAndTheCodeAlone) {
    enterTest();
    for (int press = 0; press < 76; ++press)
        answerAndPressNext(press);
    ASSERT_EQ(run().stepNo, 75);
    const Observed finished = observe();
    ASSERT_EQ(finished.edit1Text.toStdString(), run().resultCode);
    ASSERT_TRUE(finished.copyVisible);

    GetParam().inject(directory());
    for (int press = 0; press < 2; ++press) {
        pressUnderFault("copy");
        EXPECT_EQ(observe(), finished);
        // The count starts at 0 and the all-correct page could not be written.
        EXPECT_EQ(timeText(), QStringLiteral("0"));
        EXPECT_TRUE(control(testWindow(), "time")->isVisible());
    }

    GetParam().remove(directory());
    click(testWindow(), "copy");
    EXPECT_EQ(observe(), finished);
    EXPECT_EQ(timeText(), QString::number(run().correctCount));
    EXPECT_EQ(pageFile(), analysisPage(run().resultCode));

    // The closing press ends the program with the introduction page.
    click(testWindow(), "next");
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(pageFile(), introductionPage());
}

TEST_P(FaultFixture, TheCuratorsAnalysisKeepsThePastedCode) {
    startApp();
    openCodeFieldFromGenerator();
    // Two right groups, then a wrong one.
    const std::string code = questionCode(3) + "1" + questionCode(4) + "1" + questionCode(9) + "4";
    edit1()->setText(QString::fromStdString(code));
    const Observed pasted = observe();

    GetParam().inject(directory());
    pressUnderFault("copy");
    EXPECT_EQ(observe(), pasted);
    EXPECT_EQ(timeText(), QStringLiteral("0"));

    GetParam().remove(directory());
    click(testWindow(), "copy");
    EXPECT_EQ(observe(), pasted);
    EXPECT_EQ(timeText(), QStringLiteral("2"));
    EXPECT_EQ(pageFile(), analysisPage(code));
}

// The press that ends the test must not lose the code to a fault: the code
// field shows it, and the program ends only on a press after that.
TEST_P(FaultFixture, TheCodeSurvivesAFaultOnTheLastPresses) {
    enterTest();
    for (int press = 0; press < 75; ++press)
        answerAndPressNext(press);
    ASSERT_EQ(run().stepNo, 74);
    const std::string expectedCode = run().resultCode + groupOfThisPress();

    GetParam().inject(directory());
    pressUnderFault("next");
    EXPECT_EQ(run().resultCode, expectedCode);
    EXPECT_EQ(edit1()->text().toStdString(), expectedCode) << "the code is in the code field";
    EXPECT_TRUE(edit1()->isVisible());
    EXPECT_EQ(terminateCalls, 0);

    // The closing press under the fault keeps the window and the code.
    pressUnderFault("next");
    EXPECT_EQ(terminateCalls, 0);
    EXPECT_EQ(edit1()->text().toStdString(), expectedCode);
    EXPECT_TRUE(edit1()->isVisible());

    GetParam().remove(directory());
    click(testWindow(), "next");
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(pageFile(), introductionPage());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultFixture, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A file-size limit (ulimit -f) on the program, set at a point of the test.
struct FileSizeLimitCase {
    const char* name;
    // The limit in bytes, and the presses of `next` made before it is set: -1
    // sets it before the start.
    rlim_t bytes;
    int pressesBefore;
    // What the child reports it saw.
    const char* seen;
};

void PrintTo(const FileSizeLimitCase& limit, std::ostream* out) {
    *out << limit.name;
}

const FileSizeLimitCase kFileSizeLimits[] = {
    // Every page of the test fits; the analysis' page of 75 wrong answers does
    // not.
    {"EightKilobytesFromTheStart", 8192, -1,
     "start: no box; 76 presses: no box, the code in its field; Скопировать: Stream write "
     "error., the code in its field; закрыть: the program ends"},
    {"NothingFromTheLastPress", 0, 75,
     "76th press: Stream write error., the code in its field; закрыть: Stream write error., "
     "the window stays"},
    {"NothingFromTheStart", 0, -1,
     "start: Stream write error.; Начать тестирование: Stream write error., no question"},
};

// Regular-expression text that matches `text` alone.
std::string literally(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (std::string_view(".[]{}()*+?^$|\\").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

class FileSizeLimitFixture : public UiFixture,
                             public ::testing::WithParamInterface<FileSizeLimitCase> {
protected:
    TestWindow& testWindow() { return app().testWindow(); }
    QLineEdit* edit1() { return control<QLineEdit>(testWindow(), "Edit1"); }

    // The error boxes of a step and whether the code is in its field.
    static std::string boxes(const QStringList& messages) {
        return messages.isEmpty() ? "no box" : messages.join(QStringLiteral(" | ")).toStdString();
    }
    std::string codeState() {
        const std::string& code = testWindow().runState().resultCode;
        return code.size() == 225 && edit1()->isVisible() && edit1()->text().toStdString() == code
                   ? "the code in its field"
                   : "no code in its field";
    }
    // A wrong answer every time (q1 carries the right one), so the analysis
    // has a page of 75 questions to write.
    void pressWithAWrongAnswer() {
        auto* q2 = control<QRadioButton>(testWindow(), "q2");
        if (q2->isVisible())
            QTest::mouseClick(q2, Qt::LeftButton, {}, QPoint(5, 8));
        click(testWindow(), "next");
    }
    static void limitFileSize(rlim_t bytes) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::abort();
    }

    // The whole test under the limit; what it saw, step by step.
    std::string takeTheTest() {
        const FileSizeLimitCase& limit = GetParam();
        if (limit.pressesBefore < 0)
            limitFileSize(limit.bytes);
        std::string seen;
        {
            ErrorRecorder errors;
            startApp();
            if (limit.pressesBefore < 0)
                seen += "start: " + boxes(errors.messages) + "; ";
            click(app().entryWindow(), "Button1");
        }
        if (limit.pressesBefore < 0 && limit.bytes == 0) {
            ErrorRecorder errors;
            click(testWindow(), "next");
            return seen + "Начать тестирование: " + boxes(errors.messages) + ", " +
                   (testWindow().runState().stepNo < 0 ? "no question" : "a question");
        }
        if (limit.pressesBefore < 0) {
            ErrorRecorder errors;
            for (int press = 0; press < 76; ++press)
                pressWithAWrongAnswer();
            seen += "76 presses: " + boxes(errors.messages) + ", " + codeState() + "; ";
        } else {
            for (int press = 0; press < limit.pressesBefore; ++press)
                pressWithAWrongAnswer();
            limitFileSize(limit.bytes);
            ErrorRecorder errors;
            pressWithAWrongAnswer();
            seen += "76th press: " + boxes(errors.messages) + ", " + codeState() + "; ";
        }
        if (limit.bytes > 0) {
            ErrorRecorder errors;
            click(testWindow(), "copy");
            seen += "Скопировать: " + boxes(errors.messages) + ", " + codeState() + "; ";
        }
        ErrorRecorder errors;
        click(testWindow(), "next");
        return seen +
               "закрыть: " + (errors.messages.isEmpty() ? "" : boxes(errors.messages) + ", ") +
               (terminateCalls == 1 ? "the program ends" : "the window stays");
    }
};

} // namespace

// The limit binds a child process alone, which runs this test anew by itself
// with SIGXFSZ at its default: only the program's own start-up keeps it from
// being ended by the signal. The child tells what it saw on standard error.
TEST_P(FileSizeLimitFixture, AWritePastTheLimitIsAStreamWriteErrorAndNothingIsLost) {
    SKIP_UNLESS_THIS_PROGRAM_STARTS_ANEW();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit unlimited{};
            ::getrlimit(RLIMIT_FSIZE, &unlimited);
            const std::string seen = takeTheTest();
            // The death test's standard error is a file, bound by the limit too.
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            // The child ends without the fixture's cleanup.
            QDir(directory()).removeRecursively();
            std::fprintf(stderr, "\n[seen] %s\n", seen.c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[seen\\] " + literally(GetParam().seen) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitFixture, ::testing::ValuesIn(kFileSizeLimits),
                         [](const auto& info) { return std::string(info.param.name); });
