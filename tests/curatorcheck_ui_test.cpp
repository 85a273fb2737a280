// SPDX-License-Identifier: MIT
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/analysis/analysis.h"
#include "rules/bank/questionbank.h"
#include "system/secrets/curatorsecrets.h"
#include "uifixture.h"

#include "testsecrets.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sodium.h>

#include <vector>

namespace {

// The curator side turned on with the three secrets; hashing takes a tenth of
// a second each, so they are made once for all the tests.
ProgramSetup curatorSetup() {
    // The static is built on the first call and lives for the whole process, so every setup
    // returned here points at the same CuratorSecrets object.
    static const auto secrets =
        std::make_shared<CuratorSecrets>(argon2id(kPrefixA), argon2id(kPrefixB), argon2id(kMaster));
    ProgramSetup setup;
    setup.curatorTools = true;
    setup.curatorSecrets = secrets;
    return setup;
}

// The year is fixed at 2010, because the cases below vary only the month, the day and the time of
// day.
LocalClockReading at(int month, int day, int hour, int minute, int second) {
    return {2010, month, day, hour, minute, second};
}

// One right answer and two wrong ones.
std::string knownCode() {
    // expectAnalysisRan and analysisPage both rely on this code giving a count of exactly 1.
    return questionCode(0) + "1" + questionCode(1) + "3" + questionCode(5) + "2";
}

// Set the member now before calling openCheck: the window's clock reads it through the fixture on
// every call, so a case's moment is whatever now holds when the check runs.
class CuratorCheckFixture : public UiFixture {
protected:
    // Opens the test window and shows the check as a curator does.
    void openCheck(ProgramSetup setup) {
        // The lambda captures this rather than a copy of now, so later changes to now also reach
        // the running window.
        setup.localClock = [this] { return now; };
        startApp(std::move(setup));
        click(app().entryWindow(), "Button1");
        // The window is activated first so that the Ctrl+Shift+L key press reaches it.
        activate(testWindow());
        QTest::keyClick(&testWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        edit1()->setText(QString::fromStdString(knownCode()));
    }
    void openCheck() { openCheck(curatorSetup()); }
    // The password field is cleared and then typed into key by key, so the text goes through the
    // field's own key handling before Button3 runs the check.
    void press(const QString& login, const std::string& password) {
        edit2()->setText(login);
        edit3()->clear();
        QTest::keyClicks(edit3(), QString::fromStdString(password));
        click(testWindow(), "Button3");
    }

    // Everything a press could change.
    struct Observed {
        // timeText and timeVisible come from the "time" label, and page is the current contents of
        // the page file.
        QString edit1, edit2, edit3, timeText;
        bool timeVisible;
        QByteArray page;
        bool operator==(const Observed& other) const {
            return edit1 == other.edit1 && edit2 == other.edit2 && edit3 == other.edit3 &&
                   timeText == other.timeText && timeVisible == other.timeVisible &&
                   page == other.page;
        }
    };
    // The snapshot is taken before a press so that afterwards any change to a field, the label or
    // the page shows up as a difference.
    Observed observe() {
        return {edit1()->text(), edit2()->text(),     edit3()->text(),
                time()->text(),  time()->isVisible(), pageFile()};
    }

    // The label shows "1", the number of right answers in knownCode, and the page must match byte
    // for byte the one built apart from the window.
    void expectAnalysisRan() {
        EXPECT_TRUE(time()->isVisible());
        EXPECT_EQ(time()->text(), QStringLiteral("1"));
        EXPECT_EQ(pageFile(), analysisPage());
    }
    // Besides equality with the snapshot, the label must still be hidden and the page must still
    // be the introduction, so an unchanged snapshot cannot hide an analysis that ran.
    void expectNothingHappened(const Observed& before) {
        EXPECT_TRUE(observe() == before);
        EXPECT_FALSE(time()->isVisible());
        EXPECT_EQ(pageFile(), introductionPage());
    }

    // The page the analysis writes for the known code, made apart from the window.
    QByteArray analysisPage() {
        // A temporary folder of its own keeps this page from touching the window's page file.
        QTemporaryDir elsewhere;
        const std::filesystem::path dir = elsewhere.path().toStdString();
        PageFile pageFile(dir);
        ReportPage page(pageFile);
        // It starts at -1, so if the callback never runs, the count check below fails.
        int count = -1;
        analyseResultCode(knownCode(), QuestionBank::builtIn(), page,
                          [&](int correct) { count = correct; });
        EXPECT_EQ(count, 1);
        QFile file(elsewhere.filePath(QStringLiteral("tester.html")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    TestWindow& testWindow() { return app().testWindow(); }
    QLineEdit* edit1() { return control<QLineEdit>(testWindow(), "Edit1"); }
    QLineEdit* edit2() { return control<QLineEdit>(testWindow(), "Edit2"); }
    QLineEdit* edit3() { return control<QLineEdit>(testWindow(), "Edit3"); }
    QLabel* time() { return control<QLabel>(testWindow(), "time"); }

    // 5 March, 9:05:30 is the default moment, the one at which abc has the number 15678384.
    LocalClockReading now = at(3, 5, 9, 5, 30);
};

struct PressCase {
    const char* what;
    LocalClockReading now;
    std::string password;
    bool accepted;
};

} // namespace

TEST_F(CuratorCheckFixture, AMatchRunsTheAnalysisAndAnythingElseDoesNothing) {
    // abc on 5 March 9:05:30: TimeSum 16, number 15678384; at 9:10 it is 16658283.
    const std::string n = "15678384";
    const std::vector<PressCase> cases = {
        {"A + number", at(3, 5, 9, 5, 30), kPrefixA + n, true},
        {"B + number", at(3, 5, 9, 5, 30), kPrefixB + n, true},
        {"master code", at(3, 5, 9, 5, 30), kMaster, true},
        {"first second of the slot", at(3, 5, 9, 0, 0), kPrefixA + n, true},
        {"last second of the slot", at(3, 5, 9, 9, 59), kPrefixB + n, true},
        {"next slot", at(3, 5, 9, 10, 0), kPrefixA + n, false},
        {"next slot, its own number", at(3, 5, 9, 10, 0), kPrefixA + "16658283", true},
        {"a day earlier, a slot later", at(3, 4, 9, 10, 0), kPrefixA + n, true},
        {"master code in the next slot", at(3, 5, 9, 10, 0), kMaster, true},
        {"space in front", at(3, 5, 9, 5, 30), " " + kPrefixA + n, false},
        {"space at the end", at(3, 5, 9, 5, 30), kPrefixA + n + " ", false},
        {"master code with a space", at(3, 5, 9, 5, 30), " " + kMaster, false},
        {"the number alone", at(3, 5, 9, 5, 30), n, false},
        {"empty", at(3, 5, 9, 5, 30), "", false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // now is set before openCheck, so each case starts a fresh app whose clock already reads
        // the case's moment.
        now = c.now;
        openCheck();
        // copy stays hidden: the check runs the analysis all the same.
        ASSERT_FALSE(control(testWindow(), "copy")->isVisible());
        edit2()->setText(QStringLiteral("abc"));
        const Observed before = observe();
        press(QStringLiteral("abc"), c.password);
        if (c.accepted) {
            expectAnalysisRan();
        } else {
            // The snapshot was taken before press typed the password, so only the password field
            // is expected to differ on a refusal.
            Observed expected = before;
            expected.edit3 = QString::fromStdString(c.password);
            expectNothingHappened(expected);
        }
        EXPECT_EQ(edit2()->text(), QStringLiteral("abc"));
        EXPECT_EQ(edit3()->text(), QString::fromStdString(c.password)) << "fields keep their text";
    }
}

TEST_F(CuratorCheckFixture, AnEmptyLoginEndsThePressEvenWithTheMasterCode) {
    // The login field is left empty, so the press stops with a conversion error before any secret
    // is compared.
    openCheck();
    QTest::keyClicks(edit3(), QString::fromStdString(kMaster));
    const Observed before = observe();
    ErrorRecorder errors;
    click(testWindow(), "Button3");
    // The message shown in the window ends with a period.
    EXPECT_EQ(errors.messages, QStringList{"'' is not a valid floating point value."});
    expectNothingHappened(before);
}

TEST_F(CuratorCheckFixture, WithoutSecretsNoPasswordIsAccepted) {
    // No curatorSecrets are set; openCheck only adds the clock, so the check runs with no secrets
    // at all.
    ProgramSetup setup;
    setup.curatorTools = true;
    for (const std::string& password :
         {std::string(), std::string("15678384"), kMaster, kPrefixA + "15678384"}) {
        // The app is started again for each password, so one press cannot leave state behind for
        // the next.
        openCheck(setup);
        edit2()->setText(QStringLiteral("abc"));
        QTest::keyClicks(edit3(), QString::fromStdString(password));
        const Observed before = observe();
        click(testWindow(), "Button3");
        expectNothingHappened(before);
    }
}

TEST_F(CuratorCheckFixture, ACharacterWithoutACodeIsNoQuestionMark) {
    // A master code with "?" in it: a typed character that Windows-1251 lacks must
    // not stand in for it.
    const std::string master = "ab?def";
    ProgramSetup setup;
    setup.curatorTools = true;
    setup.curatorSecrets = std::make_shared<CuratorSecrets>("", "", argon2id(master));
    openCheck(setup);
    edit2()->setText(QStringLiteral("abc"));
    // The text differs from the master code only in its third character, a check mark that has no
    // Windows-1251 code.
    edit3()->setText(QStringLiteral("ab✓def"));
    const Observed before = observe();
    click(testWindow(), "Button3");
    expectNothingHappened(before);

    // The same secret typed as it really is gets accepted, which shows that the refusal above came
    // from the check mark alone.
    press(QStringLiteral("abc"), master);
    expectAnalysisRan();
}

TEST_F(CuratorCheckFixture, TheRealClockAcceptsTheMasterCode) {
    // The master code matches at any moment: the window's own clock is enough.
    startApp(curatorSetup());
    click(app().entryWindow(), "Button1");
    activate(testWindow());
    QTest::keyClick(&testWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    edit1()->setText(QString::fromStdString(knownCode()));
    press(QStringLiteral("abc"), kMaster);
    expectAnalysisRan();
}

TEST_F(CuratorCheckFixture, ThePasswordShowsAsAtSigns) {
    openCheck();
    QTest::keyClicks(edit3(), QStringLiteral("Tst-A7x 1"));
    EXPECT_EQ(edit3()->text(), QStringLiteral("Tst-A7x 1"));
    // Nine characters are typed, including the space, and each one shows as one @, while text()
    // keeps what was typed.
    EXPECT_EQ(edit3()->displayText(), QStringLiteral("@@@@@@@@@"));
}

TEST_F(CuratorCheckFixture, TheLoginRefusesCharactersTheGeneratorRefuses) {
    // The login must derive the number the generator derives from the same
    // visible nick, so what the generator keeps out stays out here too.
    openCheck();
    edit2()->setText(QStringLiteral("abc"));
    edit2()->setFocus();
    // The whole paste is refused: not even the x before the check mark gets into the field.
    QApplication::clipboard()->setText(QStringLiteral("x✓"));
    QTest::keyClick(edit2(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit2()->text(), QStringLiteral("abc"));
    // Cyrillic letters that Windows-1251 can encode are pasted without trouble.
    QApplication::clipboard()->setText(QStringLiteral("Ёж"));
    QTest::keyClick(edit2(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit2()->text(), QStringLiteral("abcЁж"));
}
