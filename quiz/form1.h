#pragma once

#include "access/curatorcheck.h"
#include "app/deploymentsettings.h"
#include "common/random.h"
#include "page/reportpage.h"
#include "quiz/runstate.h"
#include "quiz/teststep.h"

#include <QWidget>
#include <array>
#include <memory>

class PageView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QuestionBank;
class Tconf;
class TForm3;

// What the test window takes from outside; tests replace the pieces.
struct Form1Setup {
    DeploymentSettings settings;
    // The random source of the schedule and the answer rows; null for the
    // program's own.
    RandomSource* random = nullptr;
    SeedClock clock = highResolutionClockReading;
    ReportPage::DirectoryReader currentDirectory = ReportPage::processCurrentDirectory;
    char decimalSeparator = ',';
    // The local date and time the curator check reads, once a press.
    LocalClock localClock = systemLocalClockReading;
};

// The test window "Тестирование от Кервис": the test, its page and the analysis
// of a result code.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const QuestionBank& bank, Form1Setup setup);
    ~TForm1() override;

    void setPeers(Tconf* entryWindow, TForm3* generatorWindow);

    // What "Тест" of the generator window shows: the code field and its button,
    // captioned "Проверить", and the buttons to the other windows.
    void revealCuratorCodeField();

    const RunState& runState() const { return run_; }
    const ReportPage& reportPage() const { return page_; }

    void nextClick();
    void copyClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createAnswerOptions();
    void createProgressLabels();
    void createCuratorControls();
    void createTabOrder();
    void createShortcuts();
    // Label1, Edit2, Label2, Edit3 and Button3: hidden until a curator asks.
    std::array<QWidget*, 5> curatorCheckControls() const;

    void FormCreate();
    void FormClose();

    void placeAnswerOptions(const AnswerRows& rows);
    int checkedOption() const;
    void showQuestionPage();
    void endTest();

    const QuestionBank& bank_;
    Form1Setup setup_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource& random_;
    RunState run_;
    ReportPage page_;
    CuratorSecrets secrets_;
    Tconf* conf_ = nullptr;
    TForm3* Form3_ = nullptr;

    PageView* test = nullptr;
    QPushButton* next = nullptr;
    std::array<QRadioButton*, 4> options_{};
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* time = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button3 = nullptr;
};

// The line the page starts with and returns to when the window closes.
const std::string& introductionLine();
