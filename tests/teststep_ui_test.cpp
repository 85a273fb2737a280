#include "common/cp1251.h"
#include "quiz/entrywindow.h"
#include "quiz/questionbank.h"
#include "quiz/testwindow.h"
#include "uifixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <set>

namespace {

class TestStepFixture : public UiFixture {
protected:
    void enterTest(TestWindowSetup setup = {}) {
        startApp(std::move(setup));
        click(app().entryWindow(), "Button1");
        for (int j = 0; j < 4; ++j)
            options[j] = control<QRadioButton>(testWindow(), ("q" + std::to_string(j + 1)).c_str());
    }
    TestWindow& testWindow() { return app().testWindow(); }
    const RunState& run() { return testWindow().runState(); }
    void pressNext() { click(testWindow(), "next"); }

    // rows[j] is the row of option j + 1, read from the options' tops.
    AnswerRows rows() {
        AnswerRows rows{};
        for (int j = 0; j < 4; ++j)
            rows[j] = (options[j]->y() - 128) / 24;
        return rows;
    }
    void expectOneOptionARow() {
        std::set<int> tops;
        for (auto* option : options)
            tops.insert(option->y());
        EXPECT_EQ(tops, (std::set<int>{128, 152, 176, 200}));
    }
    QByteArray questionPage(int question) {
        return QByteArray::fromStdString(QuestionBank::builtIn().questionText(question)) + "\r\n";
    }

    std::array<QRadioButton*, 4> options{};
};

} // namespace

TEST_F(TestStepFixture, AWholeTestRecordsEveryChoiceAndEndsTheProgram) {
    enterTest();
    const QuestionBank& bank = QuestionBank::builtIn();
    auto* next = control<QPushButton>(testWindow(), "next");
    auto* label3 = control<QLabel>(testWindow(), "Label3");
    std::string expectedCode;
    int expectedCorrect = 0;

    for (int press = 1; press <= 75; ++press) {
        if (press > 1) {
            // Every fifth answer is left as the window offers it: the top row.
            int chosen = optionInRow(rows(), 0);
            if (press % 5 != 0) {
                chosen = (press * 7) % 4 + 1;
                QTest::mouseClick(options[chosen - 1], Qt::LeftButton, {}, QPoint(5, 8));
            }
            ASSERT_TRUE(options[chosen - 1]->isChecked());
            expectedCode += questionCode(run().CurrentQuestion) + std::to_string(chosen);
            expectedCorrect += chosen == 1;
        }
        pressNext();
        ASSERT_EQ(run().StepNo, press - 1);
        EXPECT_EQ(run().ResultCode, expectedCode);
        EXPECT_EQ(run().CorrectCount, expectedCorrect);
        EXPECT_EQ(label3->text(), QString::number(press));
        EXPECT_EQ(control<QLabel>(testWindow(), "Label4")->text(), QStringLiteral("75"));
        EXPECT_EQ(next->text(), QStringLiteral("продолжить"));
        EXPECT_EQ(pageFile(), questionPage(run().CurrentQuestion));
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(options[j]->text().toStdString(),
                      cp1251::toUtf8(bank.answer(run().CurrentQuestion, j + 1)));
            EXPECT_TRUE(options[j]->isVisible());
        }
        expectOneOptionARow();
        const int top = optionInRow(rows(), 0) - 1;
        EXPECT_TRUE(options[top]->isChecked()) << "the top option is checked";
        EXPECT_EQ(testWindow().nextInFocusChain(), options[top])
            << "the options lead the tab order";
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(options[optionInRow(rows(), row) - 1]->nextInFocusChain(),
                      options[optionInRow(rows(), row + 1) - 1]);
        EXPECT_EQ(options[optionInRow(rows(), 3) - 1]->nextInFocusChain(), next);
    }
    EXPECT_EQ(run().ResultCode.size(), 222u);

    // The 76th press records the last answer and shows the summary and the code.
    const int lastChoice = optionInRow(rows(), 0);
    expectedCode += questionCode(run().CurrentQuestion) + std::to_string(lastChoice);
    expectedCorrect += lastChoice == 1;
    pressNext();
    EXPECT_EQ(run().StepNo, 75);
    EXPECT_EQ(run().ResultCode, expectedCode);
    EXPECT_EQ(run().CorrectCount, expectedCorrect);
    EXPECT_EQ(pageFile(), QByteArray::fromStdString(summaryLine(expectedCorrect, 75)) + "\r\n");
    auto* edit1 = control<QLineEdit>(testWindow(), "Edit1");
    EXPECT_EQ(edit1->text().toStdString(), expectedCode);
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_EQ(control<QPushButton>(testWindow(), "copy")->text(), QStringLiteral("Скопировать"));
    EXPECT_TRUE(control<QPushButton>(testWindow(), "copy")->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("закрыть"));
    EXPECT_EQ(next->y(), 194);
    EXPECT_FALSE(label3->isVisible()) << "76 is never seen";
    EXPECT_FALSE(control(testWindow(), "time")->isVisible());
    for (auto* option : options)
        EXPECT_FALSE(option->isVisible());

    // The code: 75 groups, every question once, each digit the option chosen.
    ASSERT_EQ(expectedCode.size(), 225u);
    std::set<std::string> codes;
    int ones = 0;
    for (int g = 0; g < 75; ++g) {
        codes.insert(expectedCode.substr(3 * g, 2));
        ones += expectedCode[3 * g + 2] == '1';
    }
    EXPECT_EQ(codes.size(), 75u);
    EXPECT_EQ(ones, run().CorrectCount);

    // The 77th press records nothing and closes the window, which ends the program.
    pressNext();
    EXPECT_EQ(run().StepNo, 76);
    EXPECT_EQ(run().ResultCode, expectedCode);
    EXPECT_EQ(next->text(), QStringLiteral("завершить"));
    EXPECT_EQ(next->y(), 194) << "moved up once only";
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(visibleWindows(), QStringList{});
    EXPECT_EQ(pageFile(), introductionPage());
}

TEST_F(TestStepFixture, TheFirstPressRecordsNothing) {
    enterTest();
    pressNext();
    EXPECT_EQ(run().StepNo, 0);
    EXPECT_EQ(run().TotalQuestions, 75);
    EXPECT_TRUE(run().ResultCode.empty());
    EXPECT_EQ(run().CorrectCount, 0);
    EXPECT_EQ(run().QuestionSchedule[run().CurrentQuestion], 0);
    EXPECT_EQ(control<QLabel>(testWindow(), "Label3")->text(), QStringLiteral("1"));
    for (const char* label : {"Label3", "Label5", "Label4"})
        EXPECT_TRUE(control(testWindow(), label)->isVisible()) << label;
    EXPECT_FALSE(control(testWindow(), "Edit1")->isVisible());
}

TEST_F(TestStepFixture, TheRowsReachEveryArrangement) {
    // A counting clock makes the draws repeatable.
    StandardRandomSource random;
    std::uint64_t tick = 0;
    std::set<AnswerRows> seen;
    for (int start = 0; start < 6 && seen.size() < 24; ++start) {
        TestWindowSetup setup;
        setup.random = &random;
        setup.clock = [&tick] { return ++tick; };
        enterTest(setup);
        for (int press = 0; press < 75; ++press) {
            pressNext();
            seen.insert(rows());
        }
    }
    EXPECT_EQ(seen.size(), 24u);
}

TEST_F(TestStepFixture, EveryStartDrawsANewOrder) {
    std::set<std::vector<int>> orders;
    for (int start = 0; start < 3; ++start) {
        startApp();
        const auto& schedule = app().testWindow().runState().QuestionSchedule;
        std::vector<int> sorted(schedule.begin(), schedule.end());
        orders.insert(sorted);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 75; ++i)
            ASSERT_EQ(sorted[i], i);
    }
    EXPECT_EQ(orders.size(), 3u);
}

TEST_F(TestStepFixture, AFailingWriteAbandonsThePressAfterTheAnswerAndTheStep) {
    enterTest();
    pressNext();
    pressNext();
    const std::string codeBefore = run().ResultCode;
    const int answered = run().CurrentQuestion;
    const int checked = optionInRow(rows(), 0);

    QFile::remove(pagePath());
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    {
        ErrorRecorder errors;
        pressNext();
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(pagePath())));
    }
    EXPECT_EQ(run().StepNo, 2);
    EXPECT_EQ(run().ResultCode, codeBefore + questionCode(answered) + std::to_string(checked));
    EXPECT_EQ(run().QuestionSchedule[run().CurrentQuestion], 2);
    expectOneOptionARow();
    EXPECT_EQ(control<QLabel>(testWindow(), "Label3")->text(), QStringLiteral("3"));

    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    pressNext();
    EXPECT_EQ(run().StepNo, 3);
    EXPECT_EQ(run().ResultCode.size(), 9u);
    EXPECT_EQ(pageFile(), questionPage(run().CurrentQuestion));
}

TEST_F(TestStepFixture, AFailingWriteOnTheLastPressesKeepsTheCodeAndTheWayOut) {
    enterTest();
    for (int press = 0; press < 75; ++press)
        pressNext();
    ASSERT_EQ(run().StepNo, 74);

    QFile::remove(pagePath());
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    auto* edit1 = control<QLineEdit>(testWindow(), "Edit1");
    {
        ErrorRecorder errors;
        pressNext(); // records the 75th answer; no page can be written
        EXPECT_EQ(errors.messages.size(), 1);
    }
    ASSERT_EQ(run().ResultCode.size(), 225u);
    EXPECT_EQ(edit1->text().toStdString(), run().ResultCode) << "the code is not lost";
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_EQ(control<QPushButton>(testWindow(), "next")->text(), QStringLiteral("закрыть"));

    {
        ErrorRecorder errors;
        pressNext(); // the closing press cannot write the introduction back
        EXPECT_EQ(errors.messages.size(), 1);
    }
    EXPECT_EQ(terminateCalls, 0);
    EXPECT_EQ(edit1->text().toStdString(), run().ResultCode);

    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    pressNext();
    EXPECT_EQ(terminateCalls, 1) << "a later press still ends the program";
    EXPECT_EQ(pageFile(), introductionPage());
}
