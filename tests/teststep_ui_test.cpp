// SPDX-License-Identifier: MIT
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "system/secrets/curatorsecrets.h"
#include "testsecrets.h"
#include "uifixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace {

// enterTest starts the program, passes the entry window through Button1 and caches the four radio
// buttons q1..q4. rows() and the focus checks read those pointers, so they are looked up again on
// every enterTest call.
class TestStepFixture : public UiFixture {
protected:
    void enterTest(ProgramSetup setup = {}) {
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
        // Four distinct tops taken from exactly these values mean that no two options share a row
        // and none sits off the grid.
        EXPECT_EQ(tops, (std::set<int>{128, 152, 176, 200}));
    }
    QByteArray questionPage(int question) {
        // The page file holds the question's text followed by CRLF, the form in which pageFile()
        // reads it back.
        return QByteArray::fromStdString(QuestionBank::builtIn().questionText(question)) + "\r\n";
    }

    std::array<QRadioButton*, 4> options{};
};

// What one control of a window shows: whether it is on screen, its caption or
// text, and its place; an empty caption or place is not checked.
struct ControlState {
    bool shown;
    std::optional<QString> caption;
    std::optional<QPoint> place;
};

QString captionOf(QWidget* control) {
    // Labels, buttons (radio buttons included) and line edits report their text(). Any other
    // widget gives an empty string, so a caption expected for one of them fails.
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return {};
}

// Every control of the window must be in the table, and stand as it says.
void expectEveryControl(QWidget& window, const std::map<QString, ControlState>& table) {
    QStringList seen;
    // Only direct children are walked, so a control nested inside another widget is neither
    // checked nor needed in the table.
    for (QWidget* control : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = control->objectName();
        seen << name;
        const auto entry = table.find(name);
        if (entry == table.end()) {
            // An unlisted control fails the test, but the loop goes on so that every other control
            // is still checked.
            ADD_FAILURE() << "control " << name.toStdString() << " is not in the table";
            continue;
        }
        const ControlState& expected = entry->second;
        EXPECT_EQ(control->isVisible(), expected.shown) << name.toStdString();
        if (expected.caption) {
            EXPECT_EQ(captionOf(control), *expected.caption) << name.toStdString();
        }
        if (expected.place) {
            EXPECT_EQ(control->pos(), *expected.place) << name.toStdString();
        }
    }
    // This second pass catches table entries that no child matched, such as a control renamed or
    // no longer created.
    for (const auto& [name, state] : table)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " is missing";
}

} // namespace

TEST_F(TestStepFixture, AWholeTestRecordsEveryChoiceAndEndsTheProgram) {
    enterTest();
    const QuestionBank& bank = QuestionBank::builtIn();
    auto* next = control<QPushButton>(testWindow(), "next");
    auto* label3 = control<QLabel>(testWindow(), "Label3");
    std::string expectedCode;
    int expectedCorrect = 0;

    for (int press = 1; press <= 75; ++press) {
        // The first press leaves the introduction, so no question is on screen yet to answer.
        if (press > 1) {
            // Every fifth answer is left as the window offers it: the top row.
            int chosen = optionInRow(rows(), 0);
            if (press % 5 != 0) {
                // The formula spreads the choices over all four options: press 2 gives 14 % 4 + 1
                // = 3, press 3 gives 2 and press 4 gives 1; press 5 keeps the top row.
                chosen = (press * 7) % 4 + 1;
                QTest::mouseClick(options[chosen - 1], Qt::LeftButton, {}, QPoint(5, 8));
            }
            ASSERT_TRUE(options[chosen - 1]->isChecked());
            // The group names the question still on screen, since the press that records it comes
            // after the choice. Only option 1 adds to the expected count of right answers.
            expectedCode += questionCode(run().currentQuestion) + std::to_string(chosen);
            expectedCorrect += chosen == 1;
        }
        pressNext();
        // stepNo trails the press count by one, so press 1 makes step 0.
        ASSERT_EQ(run().stepNo, press - 1);
        EXPECT_EQ(run().resultCode, expectedCode);
        EXPECT_EQ(run().correctCount, expectedCorrect);
        EXPECT_EQ(label3->text(), QString::number(press));
        EXPECT_EQ(control<QLabel>(testWindow(), "Label4")->text(), QStringLiteral("75"));
        EXPECT_EQ(next->text(), QStringLiteral("продолжить"));
        EXPECT_EQ(pageFile(), questionPage(run().currentQuestion));
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(options[j]->text().toStdString(),
                      cp1251::toUtf8(bank.answer(run().currentQuestion, j + 1)));
            EXPECT_TRUE(options[j]->isVisible());
        }
        expectOneOptionARow();
        // top is the zero-based index of the option in row 0. It must already be checked, which is
        // why every fifth press needs no click.
        const int top = optionInRow(rows(), 0) - 1;
        EXPECT_TRUE(options[top]->isChecked()) << "the top option is checked";
        EXPECT_EQ(testWindow().nextInFocusChain(), options[top])
            << "the options lead the tab order";
        // Tab order follows the rows from top to bottom and then reaches next, so keyboard users
        // meet the options in screen order, not in option number.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(options[optionInRow(rows(), row) - 1]->nextInFocusChain(),
                      options[optionInRow(rows(), row + 1) - 1]);
        EXPECT_EQ(options[optionInRow(rows(), 3) - 1]->nextInFocusChain(), next);
    }
    // After 75 presses only 74 answers are recorded, because the first press recorded nothing: 74
    // × 3 = 222.
    EXPECT_EQ(run().resultCode.size(), 222u);

    // The 76th press records the last answer and shows the summary and the code.
    const int lastChoice = optionInRow(rows(), 0);
    expectedCode += questionCode(run().currentQuestion) + std::to_string(lastChoice);
    expectedCorrect += lastChoice == 1;
    pressNext();
    EXPECT_EQ(run().stepNo, 75);
    EXPECT_EQ(run().resultCode, expectedCode);
    EXPECT_EQ(run().correctCount, expectedCorrect);
    EXPECT_EQ(pageFile(), QByteArray::fromStdString(summaryLine(expectedCorrect, 75)) + "\r\n");
    auto* edit1 = control<QLineEdit>(testWindow(), "Edit1");
    EXPECT_EQ(edit1->text().toStdString(), expectedCode);
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_EQ(control<QPushButton>(testWindow(), "copy")->text(), QStringLiteral("Скопировать"));
    EXPECT_TRUE(control<QPushButton>(testWindow(), "copy")->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("закрыть"));
    // next moves to 194 on the summary. The closing press checks the same value to show that it is
    // not moved a second time.
    EXPECT_EQ(next->y(), 194);
    EXPECT_FALSE(label3->isVisible()) << "76 is never seen";
    EXPECT_FALSE(control(testWindow(), "time")->isVisible());
    for (auto* option : options)
        EXPECT_FALSE(option->isVisible());

    // The code: 75 groups, every question once, each digit the option chosen.
    ASSERT_EQ(expectedCode.size(), 225u);
    std::set<std::string> codes;
    int ones = 0;
    for (std::size_t g = 0; g < 75; ++g) {
        codes.insert(expectedCode.substr(3 * g, 2));
        ones += expectedCode[3 * g + 2] == '1';
    }
    EXPECT_EQ(codes.size(), 75u);
    EXPECT_EQ(ones, run().correctCount);

    // The 77th press records nothing and closes the window, which ends the program.
    pressNext();
    EXPECT_EQ(run().stepNo, 76);
    EXPECT_EQ(run().resultCode, expectedCode);
    EXPECT_EQ(next->text(), QStringLiteral("завершить"));
    EXPECT_EQ(next->y(), 194) << "moved up once only";
    // The closing press asks exactly once for the program to end, and it leaves no window visible.
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(visibleWindows(), QStringList{});
    // Closing writes the introduction page back over the summary.
    EXPECT_EQ(pageFile(), introductionPage());
}

TEST_F(TestStepFixture, TheFirstPressRecordsNothing) {
    enterTest();
    pressNext();
    EXPECT_EQ(run().stepNo, 0);
    EXPECT_EQ(run().totalQuestions, 75);
    EXPECT_TRUE(run().resultCode.empty());
    EXPECT_EQ(run().correctCount, 0);
    EXPECT_EQ(run().questionSchedule[run().currentQuestion], 0);
    EXPECT_EQ(control<QLabel>(testWindow(), "Label3")->text(), QStringLiteral("1"));
    // The counter labels show during the questions, while Edit1 appears only on the summary.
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
        ProgramSetup setup;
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
        const auto& schedule = app().testWindow().runState().questionSchedule;
        // The unsorted schedule goes into orders before it is sorted, so three different orders
        // prove that three starts drew three schedules. The sorted copy must be a permutation of
        // 0..74.
        std::vector<int> sorted(schedule.begin(), schedule.end());
        orders.insert(sorted);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 75; ++i)
            ASSERT_EQ(sorted[i], i);
    }
    EXPECT_EQ(orders.size(), 3u);
}

// A press whose page cannot be written changes nothing on screen or in the
// run: the next press records the answer to the question that is still shown.
TEST_F(TestStepFixture, AFailingWriteLeavesTheQuestionAndTheRunAsTheyWere) {
    enterTest();
    // Two presses put the second question on screen at step 1, and option 3 is then chosen so that
    // the later retry can prove the choice survived.
    pressNext();
    pressNext();
    const std::string codeBefore = run().resultCode;
    const int shown = run().currentQuestion;
    const AnswerRows rowsBefore = rows();
    QStringList captions;
    for (auto* option : options)
        captions << option->text();
    QTest::mouseClick(options[2], Qt::LeftButton, {}, QPoint(5, 8));
    ASSERT_TRUE(options[2]->isChecked());

    // A directory named like the page file makes writing the page fail, with the "Cannot create
    // file" message.
    QFile::remove(pagePath());
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    {
        // ErrorRecorder collects the messages shown while it lives, and the failed press must show
        // exactly one.
        ErrorRecorder errors;
        pressNext();
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(pagePath())));
    }
    EXPECT_EQ(run().stepNo, 1);
    EXPECT_EQ(run().currentQuestion, shown);
    EXPECT_EQ(run().resultCode, codeBefore);
    EXPECT_EQ(rows(), rowsBefore);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(options[j]->text(), captions[j]);
    EXPECT_TRUE(options[2]->isChecked()) << "the testee's choice stands";
    EXPECT_EQ(control<QLabel>(testWindow(), "Label3")->text(), QStringLiteral("2"));

    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    pressNext();
    EXPECT_EQ(run().stepNo, 2);
    // The retried press records the question still on screen with choice 3, as if the failed press
    // had never happened.
    EXPECT_EQ(run().resultCode, codeBefore + questionCode(shown) + "3");
    EXPECT_EQ(pageFile(), questionPage(run().currentQuestion));
}

TEST_F(TestStepFixture, AFailingWriteOnTheLastPressesKeepsTheCodeAndTheWayOut) {
    enterTest();
    for (int press = 0; press < 75; ++press)
        pressNext();
    // At step 74 the last question is on screen, so the next press records the 75th answer.
    ASSERT_EQ(run().stepNo, 74);

    QFile::remove(pagePath());
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    auto* edit1 = control<QLineEdit>(testWindow(), "Edit1");
    {
        ErrorRecorder errors;
        pressNext(); // records the 75th answer; no page can be written
        EXPECT_EQ(errors.messages.size(), 1);
    }
    // The code is complete, at 75 × 3 = 225 characters, even though no summary page could be
    // written.
    ASSERT_EQ(run().resultCode.size(), 225u);
    EXPECT_EQ(edit1->text().toStdString(), run().resultCode) << "the code is not lost";
    EXPECT_TRUE(edit1->isVisible());
    EXPECT_EQ(control<QPushButton>(testWindow(), "next")->text(), QStringLiteral("закрыть"));

    {
        ErrorRecorder errors;
        pressNext(); // the closing press cannot write the introduction back
        EXPECT_EQ(errors.messages.size(), 1);
    }
    // The failed closing press does not end the program. The code stays in Edit1 so it can still
    // be copied, and a later press that can write ends the program.
    EXPECT_EQ(terminateCalls, 0);
    EXPECT_EQ(edit1->text().toStdString(), run().resultCode);

    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    pressNext();
    EXPECT_EQ(terminateCalls, 1) << "a later press still ends the program";
    EXPECT_EQ(pageFile(), introductionPage());
}

// The summary screen, after a plain test and after a test that a curator's
// analysis in the same window came before: the code field, its button, `next`
// and the page are shown, everything of the test itself is hidden, and the
// score label of the earlier analysis is hidden again.
class SummaryScreenTest : public TestStepFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SummaryScreenTest, ShowsTheCodeAndHidesEverythingOfTheTest) {
    const bool curatorFirst = GetParam();
    // This earlier code holds two groups, for questions 0 and 1, each with option 1, and it is
    // analysed in the same window before the test.
    const std::string earlierCode = questionCode(0) + "1" + questionCode(1) + "1";
    if (curatorFirst) {
        ProgramSetup setup;
        setup.curatorTools = true;
        setup.curatorSecrets = std::make_shared<CuratorSecrets>("", "", argon2id(kMaster));
        startApp(std::move(setup));
        // The curator opens the code field from the generator window and runs
        // the curator check on a code.
        openCodeFieldFromGenerator();
        control<QLineEdit>(testWindow(), "Edit1")->setText(QString::fromStdString(earlierCode));
        activate(testWindow());
        QTest::keyClick(&testWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        control<QLineEdit>(testWindow(), "Edit2")->setText(QStringLiteral("abc"));
        control<QLineEdit>(testWindow(), "Edit3")->setText(QString::fromStdString(kMaster));
        click(testWindow(), "Button3");
        // After the analysis the time label shows "2". The summary must hide it again while
        // keeping that text.
        ASSERT_TRUE(control(testWindow(), "time")->isVisible());
        ASSERT_EQ(control<QLabel>(testWindow(), "time")->text(), QStringLiteral("2"));
        // enterTest was not called on this path, so the radio buttons are looked up here.
        for (int j = 0; j < 4; ++j)
            options[j] = control<QRadioButton>(testWindow(), ("q" + std::to_string(j + 1)).c_str());
    } else {
        enterTest();
    }
    // The first press leaves the introduction, and the next 75 record answers, which ends at the
    // summary at step 75.
    for (int press = 0; press < 76; ++press)
        pressNext();
    ASSERT_EQ(run().stepNo, 75);

    const QuestionBank& bank = QuestionBank::builtIn();
    const auto answer = [&](int j) {
        // Bank text passes through cp1251::toUtf8 before it is compared with the Qt captions.
        return QString::fromStdString(cp1251::toUtf8(bank.answer(run().currentQuestion, j)));
    };
    const bool curator = curatorFirst;
    // The curator's controls are visible only in the curator run, while Label3 keeps "76" although
    // it is hidden and is therefore never seen.
    const std::map<QString, ControlState> table = {
        {"test", {true, std::nullopt, QPoint(56, -8)}},
        {"next", {true, QStringLiteral("закрыть"), QPoint(320, 194)}},
        {"q1", {false, answer(1), std::nullopt}},
        {"q2", {false, answer(2), std::nullopt}},
        {"q3", {false, answer(3), std::nullopt}},
        {"q4", {false, answer(4), std::nullopt}},
        {"Label3", {false, QStringLiteral("76"), QPoint(0, 8)}},
        {"Label5", {false, QStringLiteral("Из"), QPoint(0, 40)}},
        {"Label4", {false, QStringLiteral("75"), QPoint(0, 72)}},
        {"time", {false, curator ? QStringLiteral("2") : QStringLiteral("30"), QPoint(744, 16)}},
        {"Edit1", {true, QString::fromStdString(run().resultCode), QPoint(56, 112)}},
        {"copy", {true, QStringLiteral("Скопировать"), QPoint(664, 112)}},
        {"Button1", {curator, QStringLiteral("Логин"), QPoint(688, 224)}},
        {"Button2", {curator, QStringLiteral("Пароли"), QPoint(688, 248)}},
        {"Label1", {curator, QStringLiteral("Введите логин:"), QPoint(56, 224)}},
        {"Edit2", {curator, curator ? QStringLiteral("abc") : QString(), QPoint(144, 224)}},
        {"Label2", {curator, QStringLiteral("Введите пароль:"), QPoint(56, 248)}},
        {"Edit3",
         {curator, curator ? QString::fromStdString(kMaster) : QString(), QPoint(144, 248)}},
        {"Button3", {curator, QStringLiteral("Проверить"), QPoint(112, 200)}},
    };
    expectEveryControl(testWindow(), table);
    // Cursor position 0 keeps the start of the 225-character code in view.
    EXPECT_EQ(control<QLineEdit>(testWindow(), "Edit1")->cursorPosition(), 0)
        << "the field shows where the code begins";
}

INSTANTIATE_TEST_SUITE_P(AfterAPlainTestOrACuratorsAnalysis, SummaryScreenTest, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "AfterACuratorsAnalysis" : "AfterAPlainTest";
                         });
