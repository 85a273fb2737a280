// SPDX-License-Identifier: MIT
#pragma once

#include "rules/testrun/testrun.h"

#include <QWidget>
#include <array>

class CuratorCheck;
class CuratorCheckPanel;
class PageDisplay;
class PageView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The test window "Тестирование от Кервис": shows the test run and the
// analysis of a result code, and forwards every press to the run.
class TestWindow : public QWidget {
    Q_OBJECT
public:
    // `run` is the run start-up began; the window shows it for the rest of
    // the process. `curatorCheck` judges the curator check's presses; with
    // `curatorTools` a shortcut shows its controls.
    TestWindow(TestRun& run, const CuratorCheck& curatorCheck, bool curatorTools);
    ~TestWindow() override;

    // What "Тест" of the generator window shows: the code field and its button,
    // captioned "Проверить", and the buttons to the other windows.
    void revealCuratorCodeField();

    // The page view, which the page file sends to the page.
    PageDisplay* pageDisplay();

    // Shows, below the controls, the line that says where the page is when it
    // is not in the current directory. Assistive technology reads it as the
    // window's text.
    void showPageFolderNote(const QString& note);

    const RunState& runState() const { return run_.state(); }
    const ReportPage& reportPage() const { return run_.page(); }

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
    // What a press of the analysis button does besides the analysis.
    enum class AnalyseRole {
        // "Проверить": the curator's check of a pasted code.
        Analyse,
        // "Скопировать": the testee's code goes to the clipboard first.
        CopyAndAnalyse,
    };

    void createControls(const CuratorCheck& curatorCheck, bool curatorTools);
    void createAnswerOptions();
    void createProgressLabels();
    void createCodeField();
    void createTabOrder();

    void nextClicked();
    void analyseClicked();
    // The analysis of the code field, as a press of the analysis button runs it
    // and as the curator check runs it on a match.
    void analyse();
    void loginClicked();
    void passwordsClicked();
    void runClosingSequence();

    int checkedOption() const;
    void showQuestion(const QuestionShown& question);
    void placeAnswerOptions(const AnswerRows& rows);
    void showTestEnd(const PressOutcome& outcome);
    // The score label `time`: its text and what assistive technology reads.
    void showCorrectCount(const QString& count);

    TestRun& run_;
    AnalyseRole analyseRole_ = AnalyseRole::Analyse;

    PageView* pageView_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    std::array<QRadioButton*, 4> answerOptions_{};
    QLabel* questionNumberLabel_ = nullptr;
    QLabel* ofLabel_ = nullptr;
    QLabel* questionTotalLabel_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QLabel* pageFolderNote_ = nullptr;
    QLineEdit* codeEdit_ = nullptr;
    QPushButton* analyseButton_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QPushButton* passwordsButton_ = nullptr;
    CuratorCheckPanel* curatorCheck_ = nullptr;
};
