// SPDX-License-Identifier: MIT
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "uifixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the real windows through the fixture; openCodeField must run before analyse or timeText,
// since it starts the app and sets view, which the tests read for load counts and shown text.
class AnalysisWindowFixture : public UiFixture {
protected:
    // Opens the test window as a curator does, with the code field shown.
    void openCodeField() {
        startApp();
        openCodeFieldFromGenerator();
        view = control<PageView>(app().testWindow(), "test");
    }
    // Puts the code into Edit1 and clicks "copy"; in the curator's mode that button analyses, and
    // the count lands in the "time" label read by timeText.
    void analyse(const std::string& code) {
        control<QLineEdit>(app().testWindow(), "Edit1")->setText(QString::fromStdString(code));
        click(app().testWindow(), "copy");
    }
    QString timeText() { return control<QLabel>(app().testWindow(), "time")->text(); }

    PageView* view = nullptr;
};

// One group per question in bank order with digits 2, 3 and 4 in turn (2 + k % 3), so no group is
// right; question 4, for example, gets digit 3.
std::string allWrongCode() {
    std::string code;
    for (int k = 0; k < 75; ++k)
        code += questionCode(k) + std::to_string(2 + k % 3);
    return code;
}

} // namespace

TEST_F(AnalysisWindowFixture, AnAllWrongCodeListsEveryGroupAndTheViewLoadsOnce) {
    openCodeField();
    // Taken before the analysis, so the later checks count only the loads this analysis causes.
    const int loads = view->loadCount();
    analyse(allWrongCode());
    EXPECT_TRUE(control(app().testWindow(), "time")->isVisible());
    EXPECT_EQ(timeText(), QStringLiteral("0"));
    // The page loads only once events run, so the count is unchanged until settle() and then rises
    // by exactly one, though 75 wrong groups each wrote the page.
    EXPECT_EQ(view->loadCount(), loads) << "the page loads after the event";
    settle();
    EXPECT_EQ(view->loadCount(), loads + 1) << "one load however many writes";

    const QuestionBank& bank = QuestionBank::builtIn();
    QByteArray expected;
    // Each question adds three CRLF-ended lines: its text, the chosen wrong answer (digit 2 + k %
    // 3) and the right answer (digit 1).
    for (int k = 0; k < 75; ++k) {
        expected += "<b>\xC2\xEE\xEF\xF0\xEE\xF1:</b> " + bank.questionText(k) + "<br>\r\n";
        expected += "<b>\xCE\xF2\xE2\xE5\xF2:</b> " + bank.answer(k, 2 + k % 3) + "\r\n";
        expected += "<br><b>\xC2\xE5\xF0\xED\xFB\xE9 \xEE\xF2\xE2\xE5\xF2:</b> " +
                    bank.answer(k, 1) + "<br><br>\r\n";
    }
    EXPECT_EQ(pageFile(), expected);
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Верный ответ:")));
}

TEST_F(AnalysisWindowFixture, AnAllRightCodeShowsTheCountAndTheAllCorrectLine) {
    openCodeField();
    // Reverse bank order, all with digit 1; the trailing text after the 75th group must change
    // neither the count nor the page.
    std::string code;
    for (int k = 74; k >= 0; --k)
        code += questionCode(k) + "1";
    analyse(code + "trailing text is ignored");
    EXPECT_EQ(timeText(), QStringLiteral("75"));
    EXPECT_EQ(
        pageFile(),
        QByteArray(
            "\xC2\xF1\xE5 \xEE\xF2\xE2\xE5\xF2\xFB \xE2\xE5\xF0\xED\xFB 0_\xEE ??? <br><br>\r\n"));
    // The same code again gives the same count and page.
    analyse(code);
    EXPECT_EQ(timeText(), QStringLiteral("75"));
    // The same 35 bytes as the literal above, so the repeated analysis rewrites an equal page.
    EXPECT_EQ(pageFile().size(), 35);
}

TEST_F(AnalysisWindowFixture, ALetterDigitStopsWithTheErrorBoxAndABlankPage) {
    openCodeField();
    {
        ErrorRecorder errors;
        // "101111" makes two groups that each end in 1 and so count; the group with X stops the
        // analysis, and the group after it is never read.
        analyse("101111" + questionCode(5) + "X" + questionCode(6) + "2");
        EXPECT_EQ(errors.messages,
                  QStringList{QStringLiteral("'X' is not a valid integer value.")});
    }
    // The two counts made before the failing group stay, while the page file is left empty.
    EXPECT_EQ(timeText(), QStringLiteral("2"));
    EXPECT_EQ(pageFile(), QByteArray());
    settle();
    EXPECT_TRUE(view->toPlainText().trimmed().isEmpty());
    // The program goes on: the next analysis works.
    analyse(questionCode(0) + "1");
    EXPECT_EQ(timeText(), QStringLiteral("1"));
}

TEST_F(AnalysisWindowFixture, TheCodeFieldTakesATestersCodeAfterAFinishedTest) {
    startApp();
    click(app().entryWindow(), "Button1");
    // Seventy-six presses of next bring the testee's run to step 75, as the check below confirms.
    for (int press = 0; press < 76; ++press)
        click(app().testWindow(), "next");
    click(app().testWindow(), "copy");
    EXPECT_EQ(timeText(), QString::number(app().testWindow().runState().correctCount));
    EXPECT_EQ(app().testWindow().runState().stepNo, 75) << "the analysis leaves the run alone";

    // "Тест" of the generator window turns "Скопировать" back into "Проверить".
    EXPECT_EQ(control<QPushButton>(app().testWindow(), "copy")->text(),
              QStringLiteral("Скопировать"));
    app().testWindow().hide();
    app().generatorWindow().show();
    click(app().generatorWindow(), "Button3");
    EXPECT_EQ(control<QPushButton>(app().testWindow(), "copy")->text(),
              QStringLiteral("Проверить"));
    click(app().testWindow(), "next");
    // In the curator's mode, next leads to exactly one terminate call, which the fixture records.
    EXPECT_EQ(terminateCalls, 1);
}

TEST_F(AnalysisWindowFixture, TheTesteesCopyButtonPutsTheCodeOnTheClipboard) {
    startApp();
    click(app().entryWindow(), "Button1");
    for (int press = 0; press < 76; ++press)
        click(app().testWindow(), "next");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Preset so that the check below proves copy replaced it with the run's result code.
    clipboard->setText(QStringLiteral("before"));
    click(app().testWindow(), "copy");
    EXPECT_EQ(clipboard->text().toStdString(), app().testWindow().runState().resultCode);
    EXPECT_TRUE(control(app().testWindow(), "time")->isVisible()) << "the analysis runs too";

    // The curator's "Проверить" only analyses.
    app().testWindow().hide();
    app().generatorWindow().show();
    click(app().generatorWindow(), "Button3");
    // Set after the switch, so the unchanged text proves the curator's button leaves the clipboard
    // alone.
    clipboard->setText(QStringLiteral("the curator's own"));
    analyse(questionCode(0) + "1");
    EXPECT_EQ(timeText(), QStringLiteral("1"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("the curator's own"));
}
