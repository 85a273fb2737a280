// SPDX-License-Identifier: MIT
#pragma once

#include "access/curatorcheck.h"
#include "common/random.h"
#include "page/reportpage.h"
#include "testrun/runstate.h"
#include "testrun/testrun.h"
#include "testrun/teststep.h"

#include <QWidget>
#include <array>

class PageView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QuestionBank;

// What the test window takes from outside; tests replace the pieces.
struct TestWindowSetup {
    // Offers the curator check through Ctrl+Shift+L.
    bool curatorTools = false;
    CuratorSecrets curatorSecrets;
    // The random source of the schedule and the answer rows; null for the
    // program's own, which the window flow supplies.
    RandomSource* random = nullptr;
    SeedClock clock = highResolutionClockReading;
    ReportPage::DirectoryReader currentDirectory = ReportPage::processCurrentDirectory;
    char decimalSeparator = ',';
    // The local date and time the curator check reads, once a press.
    LocalClock localClock = systemLocalClockReading;
};

// The test window "Тестирование от Кервис": the test, its page and the analysis
// of a result code.
class TestWindow : public QWidget {
    Q_OBJECT
public:
    // Takes over `run` as start-up began it (beginTestRun) and shows its page;
    // `setup.random` is the source the run was begun with.
    TestWindow(const QuestionBank& bank, TestRun run, TestWindowSetup setup);
    ~TestWindow() override;

    // What "Тест" of the generator window shows: the code field and its button,
    // captioned "Проверить", and the buttons to the other windows.
    void revealCuratorCodeField();

    const RunState& runState() const { return run_; }
    const ReportPage& reportPage() const { return page_; }

signals:
    // "Логин": this window is to be hidden, then the entry window shown.
    void entryWindowRequested();
    // "Пароли": this window is to be hidden, then the generator window shown.
    void generatorWindowRequested();
    // The last step of the closing sequence: the program is to end.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createAnswerOptions();
    void createProgressLabels();
    void createCodeField();
    void createCuratorControls();
    void createTabOrder();
    void createShortcuts();
    // The curator check's labels, fields and button: hidden until a curator asks.
    std::array<QWidget*, 5> curatorCheckControls() const;
    void revealCuratorCheck();

    void runClosingSequence();

    void nextClicked();
    void analyseClicked();
    // The analysis of the code field, as a press of the analysis button runs it
    // and as the curator check runs it on a match.
    void runAnalysis();
    void loginClicked();
    void passwordsClicked();
    void curatorCheckClicked();

    void placeAnswerOptions(const AnswerRows& rows);
    int checkedOption() const;
    void showQuestionPage();
    void endTest();
    // The score label `time`: its text and what assistive technology reads.
    void showCorrectCount(const QString& count);

    const QuestionBank& bank_;
    TestWindowSetup setup_;
    RandomSource& random_;
    RunState run_;
    ReportPage page_;

    PageView* pageView_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    std::array<QRadioButton*, 4> answerOptions_{};
    QLabel* questionNumberLabel_ = nullptr;
    QLabel* ofLabel_ = nullptr;
    QLabel* questionTotalLabel_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QLineEdit* codeEdit_ = nullptr;
    QPushButton* analyseButton_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QPushButton* passwordsButton_ = nullptr;
    QLabel* curatorLoginLabel_ = nullptr;
    QLineEdit* curatorLoginEdit_ = nullptr;
    QLabel* curatorPasswordLabel_ = nullptr;
    QLineEdit* curatorPasswordEdit_ = nullptr;
    QPushButton* curatorCheckButton_ = nullptr;
};
