// SPDX-License-Identifier: MIT
#include "testwindow.h"

#include "desktop/ui/accessibility.h"
#include "desktop/ui/codefield.h"
#include "desktop/ui/designlayout.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/ui/textconv.h"
#include "desktop/widgets/curatorcheckpanel.h"
#include "desktop/widgets/pageview.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using designlayout::named;
using designlayout::setLabelText;

// The four answer rows, top to bottom: an option in row r stands at top
// 128 + 24 r of the window.
constexpr int kFirstRowTop = 128;
constexpr int kRowHeight = 24;
constexpr int rowTop(int row) {
    return kFirstRowTop + kRowHeight * row;
}

} // namespace

TestWindow::TestWindow(TestRun& run, const CuratorCheck& curatorCheck, bool curatorTools)
    : run_(run) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Тестирование от Кервис"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 269, 108, 826, 329);
    createControls(curatorCheck, curatorTools);
    accessibility::pressButtonsOnEnter(this);
}

TestWindow::~TestWindow() = default;

PageDisplay* TestWindow::pageDisplay() {
    return pageView_;
}

void TestWindow::showPageFolderNote(const QString& note) {
    if (pageFolderNote_ == nullptr) {
        pageFolderNote_ = named(new QLabel(this), "pageFolderNote");
        // Two lines fit below the buttons; the path in it can be selected
        // and copied.
        pageFolderNote_->setWordWrap(true);
        pageFolderNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pageFolderNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        designlayout::placeControl(pageFolderNote_, 56, 274, 706, 28);
    }
    pageFolderNote_->setText(note);
    pageFolderNote_->setToolTip(note);
    pageFolderNote_->show();
}

void TestWindow::createControls(const CuratorCheck& curatorCheck, bool curatorTools) {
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

    curatorCheck_ = new CuratorCheckPanel(this, curatorCheck, curatorTools);
    // A match runs the analysis exactly as a press of the analysis button,
    // whether that button is shown or not.
    connect(curatorCheck_, &CuratorCheckPanel::passwordAccepted, this,
            dispatched(this, &TestWindow::analyse));
    createTabOrder();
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
    codeEdit_ = named(new CodeField(QStringLiteral("Сюда ввести код"), this), "Edit1");
    designlayout::placeControl(codeEdit_, 56, 112, 609, 21);
    codeEdit_->setAccessibleName(QStringLiteral("Код результата"));
    codeEdit_->hide();

    analyseButton_ = named(new QPushButton(QStringLiteral("Проверить"), this), "copy");
    designlayout::placeControl(analyseButton_, 664, 112, 73, 25);
    analyseButton_->hide();
    connect(analyseButton_, &QPushButton::clicked, this,
            dispatched(this, &TestWindow::analyseClicked));
}

void TestWindow::createTabOrder() {
    const auto curator = curatorCheck_->tabStops();
    QWidget* const chain[] = {
        answerOptions_[0], answerOptions_[1], answerOptions_[2], answerOptions_[3], nextButton_,
        pageView_,         loginButton_,      passwordsButton_,  codeEdit_,         analyseButton_,
        curator[0],        curator[1],        curator[2]};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TestWindow::runClosingSequence() {
    run_.close();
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
    analyseRole_ = AnalyseRole::Analyse;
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

void TestWindow::nextClicked() {
    // A press whose page cannot be written throws from here and changes
    // nothing on screen: the run has changed nothing either.
    const PressOutcome outcome = run_.press(checkedOption());
    if (outcome.kind == PressOutcome::Kind::Closing) {
        nextButton_->setText(QStringLiteral("завершить"));
        close();
        return;
    }
    showQuestion(outcome.question);
    if (outcome.kind == PressOutcome::Kind::TestEnded) {
        showTestEnd(outcome);
    } else {
        // The next choice is among the answers: the focus goes to the checked
        // top option, the one option of the group that Tab reaches. The arrow
        // keys then choose at once, Tab goes on to `next`, and a second Space
        // by mistake only checks the checked option again instead of passing a
        // question unread.
        answerOptions_[outcome.question.topOption - 1]->setFocus();
    }
    // The page that could not be written at the end is reported once the code
    // is in view.
    if (outcome.pageFailure)
        std::rethrow_exception(outcome.pageFailure);
}

void TestWindow::showQuestion(const QuestionShown& question) {
    questionNumberLabel_->show();
    questionTotalLabel_->show();
    ofLabel_->show();
    setLabelText(questionNumberLabel_, QString::number(question.number));
    setLabelText(questionTotalLabel_, QString::number(question.total));
    nextButton_->setText(QStringLiteral("продолжить"));
    codeEdit_->hide();
    analyseButton_->hide();
    placeAnswerOptions(question.rows);
    QRadioButton* top = answerOptions_[question.topOption - 1];
    top->setChecked(true);
    // Top row first: what assistive technology hears of the options comes in
    // the order a sighted testee reads them, never in the order of the
    // answers, whose first is the right one.
    for (int row = 0; row < 4; ++row) {
        const int option = optionInRow(question.rows, row);
        answerOptions_[option - 1]->show();
        answerOptions_[option - 1]->setText(fromCp1251(question.answers[option - 1]));
    }
}

void TestWindow::placeAnswerOptions(const AnswerRows& rows) {
    std::array<QRadioButton*, 4> inRows{};
    for (int row = 0; row < 4; ++row)
        inRows[row] = answerOptions_[optionInRow(rows, row) - 1];
    for (int row = 0; row < 4; ++row)
        inRows[row]->move(inRows[row]->x(), rowTop(row));
    // Assistive technology reads a window's controls in the order of its
    // children, which was the order they were made in: q1, the right answer,
    // first. The options stand among the children in row order instead, top
    // first, still ahead of the page view.
    inRows[3]->stackUnder(pageView_);
    for (int row = 2; row >= 0; --row)
        inRows[row]->stackUnder(inRows[row + 1]);
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    // The options lead the tab order (they were created first); moving each
    // after the one above it puts them in row order.
    for (int row = 1; row < 4; ++row)
        setTabOrder(inRows[row - 1], inRows[row]);
    setTabOrder(inRows[3], nextButton_);
}

void TestWindow::showTestEnd(const PressOutcome& outcome) {
    scoreLabel_->hide();
    codeEdit_->setText(fromCp1251(outcome.resultCode));
    // The code is longer than the field: it shows where the code begins.
    codeEdit_->setCursorPosition(0);
    codeEdit_->show();
    analyseRole_ = AnalyseRole::CopyAndAnalyse;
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
    if (analyseRole_ == AnalyseRole::CopyAndAnalyse)
        QGuiApplication::clipboard()->setText(codeEdit_->text());
    analyse();
}

void TestWindow::analyse() {
    scoreLabel_->show();
    showCorrectCount(QStringLiteral("0"));
    run_.analyse(typedText(codeEdit_->text()),
                 [this](int correct) { showCorrectCount(QString::number(correct)); });
}
