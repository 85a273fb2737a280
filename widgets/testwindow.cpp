// SPDX-License-Identifier: MIT
#include "testwindow.h"

#include "analysis/analysis.h"
#include "bank/questionbank.h"
#include "testrun/questionschedule.h"
#include "ui/accessibility.h"
#include "ui/designlayout.h"
#include "ui/errorreporter.h"
#include "ui/nickvalidator.h"
#include "ui/textconv.h"
#include "widgets/pageview.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <exception>

namespace {

using designlayout::named;
using designlayout::setLabelText;

// What assistive technology calls the page view, by the page it shows. A
// question's page carries its number: screen readers read a view like this one
// by its name and pass over its description.
QString introductionPageName() {
    return QStringLiteral("Инструкция");
}
QString questionPageName(int number, int total) {
    return QStringLiteral("Вопрос %1 из %2").arg(number).arg(total);
}
QString resultPageName() {
    return QStringLiteral("Результат");
}

// Shows every typed character of a password field as "@".
class AtSignMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '@';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TestWindow::TestWindow(const QuestionBank& bank, TestRun run, TestWindowSetup setup)
    : bank_(bank), setup_(std::move(setup)), random_(*setup_.random), run_(std::move(run.state)),
      page_(std::move(run.page)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Тестирование от Кервис"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 269, 108, 826, 329);
    createControls();
    accessibility::pressButtonsOnEnter(this);
    // The introduction page that start-up wrote and showed loads now.
    pageView_->nameNextPage(introductionPageName());
    page_.setDisplay(pageView_);
}

TestWindow::~TestWindow() = default;

void TestWindow::createControls() {
    // The options are created first so that they lead the tab order.
    createAnswerOptions();

    pageView_ = named(new PageView(this), "test");
    designlayout::placeControl(pageView_, 56, -8, 673, 121);

    nextButton_ = named(new QPushButton(QStringLiteral("Начать тестирование"), this), "next");
    designlayout::placeControl(nextButton_, 320, 224, 129, 25);
    connect(nextButton_, &QPushButton::clicked, this, dispatched(this, &TestWindow::nextClicked));

    createProgressLabels();

    scoreLabel_ = named(new QLabel(this), "time");
    scoreLabel_->setFont(designlayout::scoreFont());
    scoreLabel_->move(744, 16);
    showCorrectCount(QStringLiteral("30"));
    scoreLabel_->hide();

    createCodeField();

    loginButton_ = named(new QPushButton(QStringLiteral("Логин"), this), "Button1");
    designlayout::placeControl(loginButton_, 688, 224, 75, 25);
    loginButton_->hide();
    connect(loginButton_, &QPushButton::clicked, this, dispatched(this, &TestWindow::loginClicked));

    passwordsButton_ = named(new QPushButton(QStringLiteral("Пароли"), this), "Button2");
    designlayout::placeControl(passwordsButton_, 688, 248, 75, 25);
    passwordsButton_->hide();
    connect(passwordsButton_, &QPushButton::clicked, this,
            dispatched(this, &TestWindow::passwordsClicked));

    createCuratorControls();
    createTabOrder();
    createShortcuts();
}

void TestWindow::createAnswerOptions() {
    auto* group = new QButtonGroup(this);
    static constexpr const char* kNames[] = {"q1", "q2", "q3", "q4"};
    for (int j = 0; j < 4; ++j) {
        auto* option = named(new QRadioButton(QString::fromLatin1(kNames[j]), this), kNames[j]);
        designlayout::placeControl(option, 56, kFirstRowTop, 700, 17);
        option->hide();
        group->addButton(option, j + 1);
        answerOptions_[j] = option;
    }
    answerOptions_[0]->setChecked(true);
}

void TestWindow::createProgressLabels() {
    const auto makeLabel = [this](const char* name, const QString& caption, int top) {
        auto* label = named(new QLabel(caption, this), name);
        label->setFont(designlayout::progressFont());
        designlayout::placeLabel(label, 0, top);
        label->hide();
        return label;
    };
    questionNumberLabel_ = makeLabel("Label3", QStringLiteral("0"), 8);
    ofLabel_ = makeLabel("Label5", QStringLiteral("Из"), 40);
    questionTotalLabel_ = makeLabel("Label4", QStringLiteral("20"), 72);
}

void TestWindow::createCodeField() {
    codeEdit_ = named(new QLineEdit(QStringLiteral("Сюда ввести код"), this), "Edit1");
    designlayout::placeControl(codeEdit_, 56, 112, 609, 21);
    codeEdit_->setAccessibleName(QStringLiteral("Код результата"));
    codeEdit_->hide();

    analyseButton_ = named(new QPushButton(QStringLiteral("Проверить"), this), "copy");
    designlayout::placeControl(analyseButton_, 664, 112, 73, 25);
    analyseButton_->hide();
    connect(analyseButton_, &QPushButton::clicked, this,
            dispatched(this, &TestWindow::analyseClicked));
}

void TestWindow::createCuratorControls() {
    curatorLoginLabel_ = named(new QLabel(QStringLiteral("Введите логин:"), this), "Label1");
    designlayout::placeLabel(curatorLoginLabel_, 56, 224);

    curatorLoginEdit_ = named(new QLineEdit(this), "Edit2");
    designlayout::placeControl(curatorLoginEdit_, 144, 224, 121, 21);
    // The login derives the same number as the generator's nick field, so it
    // takes the same characters.
    curatorLoginEdit_->setValidator(new NickValidator(curatorLoginEdit_));
    accessibility::labelField(curatorLoginLabel_, curatorLoginEdit_);

    curatorPasswordLabel_ = named(new QLabel(QStringLiteral("Введите пароль:"), this), "Label2");
    designlayout::placeLabel(curatorPasswordLabel_, 56, 248);

    curatorPasswordEdit_ = named(new QLineEdit(this), "Edit3");
    designlayout::placeControl(curatorPasswordEdit_, 144, 248, 121, 21);
    auto* maskStyle = new AtSignMaskStyle;
    maskStyle->setParent(curatorPasswordEdit_);
    curatorPasswordEdit_->setStyle(maskStyle);
    curatorPasswordEdit_->setEchoMode(QLineEdit::Password);
    accessibility::labelField(curatorPasswordLabel_, curatorPasswordEdit_);

    curatorCheckButton_ = named(new QPushButton(QStringLiteral("Проверить"), this), "Button3");
    designlayout::placeControl(curatorCheckButton_, 112, 200, 75, 25);
    connect(curatorCheckButton_, &QPushButton::clicked, this,
            dispatched(this, &TestWindow::curatorCheckClicked));

    for (QWidget* control : curatorCheckControls())
        control->hide();
}

std::array<QWidget*, 5> TestWindow::curatorCheckControls() const {
    return {curatorLoginLabel_, curatorLoginEdit_, curatorPasswordLabel_, curatorPasswordEdit_,
            curatorCheckButton_};
}

void TestWindow::createTabOrder() {
    QWidget* const chain[] = {answerOptions_[0],  answerOptions_[1], answerOptions_[2],
                              answerOptions_[3],  nextButton_,       pageView_,
                              loginButton_,       passwordsButton_,  codeEdit_,
                              analyseButton_,     curatorLoginEdit_, curatorPasswordEdit_,
                              curatorCheckButton_};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TestWindow::createShortcuts() {
    if (!setup_.curatorTools)
        return;
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(shortcut, &QShortcut::activated, this,
            dispatched(this, &TestWindow::revealCuratorCheck));
}

void TestWindow::revealCuratorCheck() {
    for (QWidget* control : curatorCheckControls())
        control->show();
}

void TestWindow::runClosingSequence() {
    page_.clearPage();
    page_.addPageLine(introductionLine());
    page_.writePage();
    // The entry window is the main window: closing it ends the program.
    emit programEndRequested();
}

void TestWindow::closeEvent(QCloseEvent* event) {
    // A failed closing leaves the window open; the next close runs it all again.
    if (ErrorReporter::guard([this] { runClosingSequence(); }))
        event->accept();
    else
        event->ignore();
}

void TestWindow::revealCuratorCodeField() {
    analyseButton_->setText(QStringLiteral("Проверить"));
    analyseButton_->show();
    codeEdit_->show();
    loginButton_->show();
    passwordsButton_->show();
}

void TestWindow::loginClicked() {
    emit entryWindowRequested();
}

void TestWindow::passwordsClicked() {
    emit generatorWindowRequested();
}

int TestWindow::checkedOption() const {
    for (int j = 0; j < 4; ++j) {
        if (answerOptions_[j]->isChecked())
            return j + 1;
    }
    return 0;
}

void TestWindow::placeAnswerOptions(const AnswerRows& rows) {
    for (int j = 0; j < 4; ++j)
        answerOptions_[j]->move(answerOptions_[j]->x(), rowTop(rows[j]));
    // The options lead the tab order (they were created first); moving each
    // after the one above it puts them in row order.
    QWidget* previous = answerOptions_[optionInRow(rows, 0) - 1];
    for (int row = 1; row < 4; ++row) {
        QWidget* option = answerOptions_[optionInRow(rows, row) - 1];
        setTabOrder(previous, option);
        previous = option;
    }
    setTabOrder(previous, nextButton_);
}

void TestWindow::showQuestionPage() {
    page_.clearPage();
    page_.addPageLine(bank_.questionText(run_.currentQuestion));
    page_.writePage();
    // The press that ends the test writes the last question's page once more,
    // and that is question 75.
    pageView_->nameNextPage(
        questionPageName(std::min(run_.stepNo + 1, run_.totalQuestions), run_.totalQuestions));
    page_.showPage();
}

void TestWindow::nextClicked() {
    // Past the summary a press only closes the window, so the summary and the
    // code stay in view should the closing fail.
    if (run_.totalQuestions > 0 && run_.stepNo >= run_.totalQuestions) {
        run_.stepNo = run_.totalQuestions + 1;
        nextButton_->setText(QStringLiteral("завершить"));
        close();
        return;
    }

    run_.totalQuestions = kQuestionCount;
    questionNumberLabel_->show();
    questionTotalLabel_->show();
    ofLabel_->show();
    setLabelText(questionNumberLabel_, QString::number(run_.stepNo + 2));
    setLabelText(questionTotalLabel_, QString::number(run_.totalQuestions));
    nextButton_->setText(QStringLiteral("продолжить"));
    codeEdit_->hide();
    analyseButton_->hide();
    for (auto* option : answerOptions_)
        option->show();

    recordAnswer(run_, checkedOption());

    random_.seed(setup_.clock());
    const AnswerRows rows = drawAnswerRows(random_);
    placeAnswerOptions(rows);
    answerOptions_[optionInRow(rows, 0) - 1]->setChecked(true);
    ++run_.stepNo;
    if (const auto question = questionAtStep(run_.questionSchedule, run_.stepNo))
        run_.currentQuestion = *question;

    // On the press that ends the test the summary replaces this page at once: a
    // failure to write it must not keep the result code from the code field.
    std::exception_ptr questionPageFailure;
    try {
        showQuestionPage();
    } catch (const KervisError&) {
        if (run_.stepNo != run_.totalQuestions)
            throw;
        questionPageFailure = std::current_exception();
    }
    for (int j = 0; j < 4; ++j) {
        answerOptions_[j]->show();
        answerOptions_[j]->setText(fromCp1251(bank_.answer(run_.currentQuestion, j + 1)));
    }
    // The next choice is among the answers: the focus goes to the checked top
    // option, the one option of the group that Tab reaches. The arrow keys then
    // choose at once, Tab goes on to `next`, and a second Space by mistake only
    // checks the checked option again instead of passing a question unread.
    if (run_.stepNo < run_.totalQuestions)
        answerOptions_[optionInRow(rows, 0) - 1]->setFocus();

    if (run_.stepNo == run_.totalQuestions)
        endTest();
    if (questionPageFailure)
        std::rethrow_exception(questionPageFailure);
}

void TestWindow::endTest() {
    scoreLabel_->hide();
    codeEdit_->setText(fromCp1251(run_.resultCode));
    // The code is longer than the field: it shows where the code begins.
    codeEdit_->setCursorPosition(0);
    codeEdit_->show();
    analyseButton_->setText(QStringLiteral("Скопировать"));
    analyseButton_->show();
    // The next choice is what to do with the result. The focus leaves `next`,
    // now "закрыть", so that one Space too many does not end the program and
    // take the code off the screen; a screen reader announces the new button.
    analyseButton_->setFocus();
    for (auto* option : answerOptions_)
        option->hide();
    questionNumberLabel_->hide();
    questionTotalLabel_->hide();
    ofLabel_->hide();
    nextButton_->setText(QStringLiteral("закрыть"));
    nextButton_->move(nextButton_->x(), nextButton_->y() - 30);
    // The summary page comes last, so the code field holds the code even when
    // the page cannot be written.
    page_.clearPage();
    page_.addPageLine(summaryLine(run_.correctCount, run_.stepNo));
    page_.writePage();
    pageView_->nameNextPage(resultPageName());
    page_.showPage();
}

void TestWindow::showCorrectCount(const QString& count) {
    // Shown as the bare number; read as what the number is.
    setLabelText(scoreLabel_, count);
    scoreLabel_->setAccessibleName(QStringLiteral("Правильных ответов: ") + count);
}

void TestWindow::analyseClicked() {
    // The testee's caption promises a copy: the code goes to the clipboard, to
    // be sent to the curator, before the analysis runs. The curator's
    // "Проверить" leaves the clipboard alone.
    if (analyseButton_->text() == QStringLiteral("Скопировать"))
        QGuiApplication::clipboard()->setText(codeEdit_->text());
    runAnalysis();
}

void TestWindow::runAnalysis() {
    scoreLabel_->show();
    showCorrectCount(QStringLiteral("0"));
    pageView_->nameNextPage(resultPageName());
    analyseResultCode(toCp1251(codeEdit_->text()), bank_, page_,
                      [this](int correct) { showCorrectCount(QString::number(correct)); });
}

void TestWindow::curatorCheckClicked() {
    // Every conversion comes before any comparison: a failing one ends the press
    // with nothing compared, the master code included.
    const std::string numberText = curatorNumberText(toCp1251(curatorLoginEdit_->text()),
                                                     setup_.localClock(), setup_.decimalSeparator);
    // A typed character without a Windows-1251 code can be part of no secret; it
    // must not turn into a "?" that could be one.
    if (setup_.curatorSecrets.accepts(toCp1251(curatorPasswordEdit_->text(), '\0'), numberText))
        runAnalysis();
}
