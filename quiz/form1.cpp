#include "form1.h"

#include "access/form3.h"
#include "access/nickvalidator.h"
#include "analysis/analysis.h"
#include "app/conf.h"
#include "app/designlayout.h"
#include "app/errorreporter.h"
#include "app/textconv.h"
#include "common/cp1251.h"
#include "page/pageview.h"
#include "quiz/questionbank.h"
#include "quiz/questionschedule.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <exception>

namespace {

using designlayout::named;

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

// Labels size themselves to their text.
void setLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

const std::string& introductionLine() {
    static const std::string line = *cp1251::fromUtf8(
        "После запуска приложения нажмите \"<b>Начать тестирование</b>\""
        "<br>Выбирайте из предложенных вариантов ответа и нажимайте \"<b>продолжить</b>\""
        "<br>В конце Вы получите результат");
    return line;
}

TForm1::TForm1(const QuestionBank& bank, Form1Setup setup)
    : bank_(bank), setup_(std::move(setup)),
      ownRandom_(setup_.random ? nullptr : std::make_unique<StandardRandomSource>()),
      random_(setup_.random ? *setup_.random : *ownRandom_),
      page_(nullptr, setup_.currentDirectory),
      secrets_(setup_.settings.AccessPrefixA, setup_.settings.AccessPrefixB,
               setup_.settings.MasterCode) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Тестирование от Кервис"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 269, 108, 826, 329);
    createControls();
    page_.setDisplay(test);
    // A failing page write ends the creation there: the order stays undrawn.
    ErrorReporter::guard([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    // The options are created first so that they lead the tab order.
    createAnswerOptions();

    test = named(new PageView(this), "test");
    designlayout::placeControl(test, 56, -8, 673, 121);

    next = named(new QPushButton(QStringLiteral("Начать тестирование"), this), "next");
    designlayout::placeControl(next, 320, 224, 129, 25);
    connect(next, &QPushButton::clicked, this, dispatched(this, &TForm1::nextClick));

    createProgressLabels();

    time = named(new QLabel(QStringLiteral("30"), this), "time");
    time->setFont(designlayout::scoreFont());
    time->move(744, 16);
    time->adjustSize();
    time->hide();

    Edit1 = named(new QLineEdit(QStringLiteral("Сюда ввести код"), this), "Edit1");
    designlayout::placeControl(Edit1, 56, 112, 609, 21);
    Edit1->hide();

    copy = named(new QPushButton(QStringLiteral("Проверить"), this), "copy");
    designlayout::placeControl(copy, 664, 112, 73, 25);
    copy->hide();
    connect(copy, &QPushButton::clicked, this, dispatched(this, &TForm1::copyClick));

    Button1 = named(new QPushButton(QStringLiteral("Логин"), this), "Button1");
    designlayout::placeControl(Button1, 688, 224, 75, 25);
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, dispatched(this, &TForm1::Button1Click));

    Button2 = named(new QPushButton(QStringLiteral("Пароли"), this), "Button2");
    designlayout::placeControl(Button2, 688, 248, 75, 25);
    Button2->hide();
    connect(Button2, &QPushButton::clicked, this, dispatched(this, &TForm1::Button2Click));

    createCuratorControls();
    createTabOrder();
    createShortcuts();
}

void TForm1::createAnswerOptions() {
    auto* group = new QButtonGroup(this);
    static constexpr const char* kNames[] = {"q1", "q2", "q3", "q4"};
    for (int j = 0; j < 4; ++j) {
        auto* option = named(new QRadioButton(QString::fromLatin1(kNames[j]), this), kNames[j]);
        designlayout::placeControl(option, 56, kFirstRowTop, 700, 17);
        option->hide();
        group->addButton(option, j + 1);
        options_[j] = option;
    }
    options_[0]->setChecked(true);
}

void TForm1::createProgressLabels() {
    const auto makeLabel = [this](const char* name, const QString& caption, int top) {
        auto* label = named(new QLabel(caption, this), name);
        label->setFont(designlayout::progressFont());
        label->move(0, top);
        label->adjustSize();
        label->hide();
        return label;
    };
    Label3 = makeLabel("Label3", QStringLiteral("0"), 8);
    Label5 = makeLabel("Label5", QStringLiteral("Из"), 40);
    Label4 = makeLabel("Label4", QStringLiteral("20"), 72);
}

void TForm1::createCuratorControls() {
    Label1 = named(new QLabel(QStringLiteral("Введите логин:"), this), "Label1");
    Label1->move(56, 224);
    Label1->adjustSize();

    Edit2 = named(new QLineEdit(this), "Edit2");
    designlayout::placeControl(Edit2, 144, 224, 121, 21);
    // The login derives the same number as the generator's nick field, so it
    // takes the same characters.
    Edit2->setValidator(new NickValidator(Edit2));

    Label2 = named(new QLabel(QStringLiteral("Введите пароль:"), this), "Label2");
    Label2->move(56, 248);
    Label2->adjustSize();

    Edit3 = named(new QLineEdit(this), "Edit3");
    designlayout::placeControl(Edit3, 144, 248, 121, 21);
    auto* maskStyle = new AtSignMaskStyle;
    maskStyle->setParent(Edit3);
    Edit3->setStyle(maskStyle);
    Edit3->setEchoMode(QLineEdit::Password);

    Button3 = named(new QPushButton(QStringLiteral("Проверить"), this), "Button3");
    designlayout::placeControl(Button3, 112, 200, 75, 25);
    connect(Button3, &QPushButton::clicked, this, dispatched(this, &TForm1::Button3Click));

    for (QWidget* control : curatorCheckControls())
        control->hide();
}

std::array<QWidget*, 5> TForm1::curatorCheckControls() const {
    return {Label1, Edit2, Label2, Edit3, Button3};
}

void TForm1::createTabOrder() {
    QWidget* const chain[] = {options_[0], options_[1], options_[2], options_[3], next,
                              test,        Button1,     Button2,     Edit1,       copy,
                              Edit2,       Edit3,       Button3};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::createShortcuts() {
    if (!setup_.settings.CuratorTools)
        return;
    // Ctrl+Shift+L shows the curator check.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        for (QWidget* control : curatorCheckControls())
            control->show();
    });
}

void TForm1::setPeers(Tconf* entryWindow, TForm3* generatorWindow) {
    conf_ = entryWindow;
    Form3_ = generatorWindow;
}

void TForm1::FormCreate() {
    run_.CurrentQuestion = -100;
    page_.addPageLine(introductionLine());
    page_.writePage();
    page_.showPage();
    drawQuestionSchedule(run_.QuestionSchedule, random_, setup_.clock);
    run_.StepNo = -1;
}

void TForm1::FormClose() {
    page_.clearPage();
    page_.addPageLine(introductionLine());
    page_.writePage();
    // The entry window is the main window: closing it ends the program.
    conf_->close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failed closing leaves the window open; the next close runs it all again.
    if (ErrorReporter::guard([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TForm1::revealCuratorCodeField() {
    copy->setText(QStringLiteral("Проверить"));
    copy->show();
    Edit1->show();
    Button1->show();
    Button2->show();
}

void TForm1::Button1Click() {
    hide();
    conf_->show();
}

void TForm1::Button2Click() {
    hide();
    Form3_->show();
}

int TForm1::checkedOption() const {
    for (int j = 0; j < 4; ++j) {
        if (options_[j]->isChecked())
            return j + 1;
    }
    return 0;
}

void TForm1::placeAnswerOptions(const AnswerRows& rows) {
    for (int j = 0; j < 4; ++j)
        options_[j]->move(options_[j]->x(), rowTop(rows[j]));
    // The options lead the tab order (they were created first); moving each
    // after the one above it puts them in row order.
    QWidget* previous = options_[optionInRow(rows, 0) - 1];
    for (int row = 1; row < 4; ++row) {
        QWidget* option = options_[optionInRow(rows, row) - 1];
        setTabOrder(previous, option);
        previous = option;
    }
    setTabOrder(previous, next);
}

void TForm1::showQuestionPage() {
    page_.clearPage();
    page_.addPageLine(bank_.questionText(run_.CurrentQuestion));
    page_.writePage();
    page_.showPage();
}

void TForm1::nextClick() {
    // Past the summary a press only closes the window, so the summary and the
    // code stay in view should the closing fail.
    if (run_.TotalQuestions > 0 && run_.StepNo >= run_.TotalQuestions) {
        run_.StepNo = run_.TotalQuestions + 1;
        next->setText(QStringLiteral("завершить"));
        close();
        return;
    }

    run_.TotalQuestions = kQuestionCount;
    Label3->show();
    Label4->show();
    Label5->show();
    setLabelText(Label3, QString::number(run_.StepNo + 2));
    setLabelText(Label4, QString::number(run_.TotalQuestions));
    next->setText(QStringLiteral("продолжить"));
    Edit1->hide();
    copy->hide();
    for (auto* option : options_)
        option->show();

    recordAnswer(run_, checkedOption());

    random_.seed(setup_.clock());
    const AnswerRows rows = drawAnswerRows(random_);
    placeAnswerOptions(rows);
    options_[optionInRow(rows, 0) - 1]->setChecked(true);
    ++run_.StepNo;
    if (const auto question = questionAtStep(run_.QuestionSchedule, run_.StepNo))
        run_.CurrentQuestion = *question;

    // On the press that ends the test the summary replaces this page at once: a
    // failure to write it must not keep the result code from the code field.
    std::exception_ptr questionPageFailure;
    try {
        showQuestionPage();
    } catch (const KervisError&) {
        if (run_.StepNo != run_.TotalQuestions)
            throw;
        questionPageFailure = std::current_exception();
    }
    for (int j = 0; j < 4; ++j) {
        options_[j]->show();
        options_[j]->setText(fromCp1251(bank_.answer(run_.CurrentQuestion, j + 1)));
    }

    if (run_.StepNo == run_.TotalQuestions)
        endTest();
    if (questionPageFailure)
        std::rethrow_exception(questionPageFailure);
}

void TForm1::endTest() {
    time->hide();
    Edit1->setText(fromCp1251(run_.ResultCode));
    Edit1->show();
    copy->setText(QStringLiteral("Скопировать"));
    copy->show();
    for (auto* option : options_)
        option->hide();
    Label3->hide();
    Label4->hide();
    Label5->hide();
    next->setText(QStringLiteral("закрыть"));
    next->move(next->x(), next->y() - 30);
    // The summary page comes last, so the code field holds the code even when
    // the page cannot be written.
    page_.clearPage();
    page_.addPageLine(summaryLine(run_.CorrectCount, run_.StepNo));
    page_.writePage();
    page_.showPage();
}

void TForm1::copyClick() {
    time->show();
    setLabelText(time, QStringLiteral("0"));
    analyseResultCode(toCp1251(Edit1->text()), bank_, page_,
                      [this](int correct) { setLabelText(time, QString::number(correct)); });
}

void TForm1::Button3Click() {
    // Every conversion comes before any comparison: a failing one ends the press
    // with nothing compared, the master code included.
    const std::string numberText =
        curatorNumberText(toCp1251(Edit2->text()), setup_.localClock(), setup_.decimalSeparator);
    // A typed character without a Windows-1251 code can be part of no secret; it
    // must not turn into a "?" that could be one.
    if (secrets_.accepts(toCp1251(Edit3->text(), '\0'), numberText))
        copyClick();
}
