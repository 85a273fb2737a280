/*
 * Builds the password generator window and turns a typed nick plus a chosen day, month, hour and
 * ten-minute slot into an access number. The constructor creates the labels, lists and edits, then
 * the buttons, then chains the tab order through all of them, which needs every control to exist
 * already. setPeers must give it the entry and test windows before any button or close reaches
 * them. Получить writes the number into a read-only field, Логин returns to the entry window, Тест
 * opens the test window with its curator code field shown, and closing the window ends the
 * program.
 */
#include "form3.h"

#include "access/accessnumber.h"
#include "access/nickvalidator.h"
#include "app/conf.h"
#include "app/designlayout.h"
#include "app/errorreporter.h"
#include "app/textconv.h"
#include "quiz/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

namespace {

using designlayout::named;

// Labels have no design size: they size themselves to their text.
QLabel* makeLabel(QWidget* window, const char* name, const QString& text, int left, int top) {
    // sizeHint is read after the label has joined the window, whose font the constructor set
    // before the controls were made, so the size fits that font and the text.
    auto* label = named(new QLabel(text, window), name);
    const QSize size = label->sizeHint();
    designlayout::placeControl(label, left, top, size.width(), size.height());
    return label;
}

// A drop-down list that only offers its entries, the first one chosen.
QComboBox* makeList(QWidget* window, const char* name, const QStringList& entries, int left,
                    int top, int width) {
    auto* list = named(new QComboBox(window), name);
    list->setEditable(false);
    list->addItems(entries);
    list->setCurrentIndex(0);
    // Every list has a fixed height of 21, and the caller gives the width.
    designlayout::placeControl(list, left, top, width, 21);
    return list;
}

// The entries run from first to last inclusive. numberEntries(1, 31) gives 31 entries, each at
// index number - 1, while numberEntries(0, 23) puts each hour at its own index. The list is empty
// when first exceeds last.
QStringList numberEntries(int first, int last) {
    QStringList entries;
    for (int number = first; number <= last; ++number)
        entries << QString::number(number);
    return entries;
}

} // namespace

// The steps must stay in this order. The font comes first so that the labels size themselves to
// it, and arrangeTabOrder reads every control pointer that the two create calls fill in.
TForm3::TForm3(char decimalSeparator) : decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Генератор паролей"));
    setFont(designlayout::windowFont());
    designlayout::placeWindow(this, 217, 143, 476, 282);
    createControls();
    createButtons();
    arrangeTabOrder();
}

void TForm3::createControls() {
    Label1 = makeLabel(this, "Label1", QStringLiteral("Ник тестируемого:"), 16, 8);
    Edit1 = named(new QLineEdit(this), "Edit1");
    // The validator is a child of Edit1, so it is destroyed together with the field.
    Edit1->setValidator(new NickValidator(Edit1));
    designlayout::placeControl(Edit1, 120, 8, 97, 21);

    Label2 =
        makeLabel(this, "Label2",
                  QStringLiteral("укажите дату  тестирования (компьютер тестируемого): "), 16, 32);
    ComboBox1 = makeList(this, "ComboBox1", numberEntries(1, 31), 16, 56, 49);
    ComboBox2 =
        makeList(this, "ComboBox2",
                 {QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
                  QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"),
                  QStringLiteral("Июль"), QStringLiteral("Август"), QStringLiteral("Сентябрь"),
                  QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")},
                 64, 56, 89);
    // The year takes no part in the number; the field is only shown.
    Edit3 = named(new QLineEdit(QStringLiteral("2010"), this), "Edit3");
    designlayout::placeControl(Edit3, 152, 56, 65, 21);

    Label3 = makeLabel(
        this, "Label3",
        QStringLiteral("укажите время начала тестирования (компьютер тестируемого):"), 16, 88);
    ComboBox3 = makeList(this, "ComboBox3", numberEntries(0, 23), 16, 104, 49);
    Label4 = makeLabel(this, "Label4", QStringLiteral("часов"), 64, 112);
    // Only the index of these six entries enters the sum, 0 to 5, the same slot the curator check
    // takes as minute / 10.
    ComboBox4 = makeList(this, "ComboBox4",
                         {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                          QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")},
                         96, 104, 57);
    Label5 = makeLabel(this, "Label5", QStringLiteral("минут"), 152, 112);

    Label6 = makeLabel(this, "Label6",
                       QStringLiteral("тестируемый может начать после того, как введет свой логин"),
                       32, 168);
    Label7 = makeLabel(this, "Label7",
                       QStringLiteral("и сгенерируемый тут пароль. Начало тестирования доступно"),
                       32, 184);
    Label8 = makeLabel(this, "Label8",
                       QStringLiteral(" в течении 10 минут, указанных при генерации"), 32, 200);

    // Read-only, yet the number can be selected and copied out.
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setReadOnly(true);
    designlayout::placeControl(Edit2, 40, 216, 337, 21);
}

void TForm3::arrangeTabOrder() {
    // Each neighbouring pair becomes one setTabOrder call, so Tab walks the array from left to
    // right: nine calls for ten widgets.
    QWidget* const order[] = {Edit1, Edit2,     Button1, ComboBox1, ComboBox2,
                              Edit3, ComboBox3, Button2, ComboBox4, Button3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm3::createButtons() {
    const auto makeButton = [this](QPushButton*& button, const char* name, const QString& caption,
                                   int left) {
        button = named(new QPushButton(caption, this), name);
        designlayout::placeControl(button, left, 136, 75, 25);
    };
    makeButton(Button1, "Button1", QStringLiteral("Получить"), 32);
    makeButton(Button2, "Button2", QStringLiteral("Логин"), 192);
    makeButton(Button3, "Button3", QStringLiteral("Тест"), 272);
    connect(Button1, &QPushButton::clicked, this, dispatched(this, &TForm3::Button1Click));
    connect(Button2, &QPushButton::clicked, this, dispatched(this, &TForm3::Button2Click));
    connect(Button3, &QPushButton::clicked, this, dispatched(this, &TForm3::Button3Click));
}

void TForm3::setPeers(Tconf* entryWindow, TForm1* testWindow) {
    conf_ = entryWindow;
    Form1_ = testWindow;
}

// Worked sums: day 1, January, hour 0 and slot 00 are all at index 0 and give 1. Day 31, December,
// hour 23 and slot 50 give 30 + 11 + 23 + 5 + 1 = 70. This is the same range that timeSum covers.
void TForm3::Button1Click() {
    // Only the chosen positions count, never the texts the lists show; a list
    // without a chosen entry stands at -1.
    const int timeSum = ComboBox1->currentIndex() + ComboBox2->currentIndex() +
                        ComboBox3->currentIndex() + ComboBox4->currentIndex() + 1;
    // A failing derivation leaves the previous number in place.
    const std::string number = AccessNumber(toCp1251(Edit1->text()), timeSum, decimalSeparator_);
    // fromCp1251 decodes the text because its decimal separator is a single Windows-1251 byte, as
    // userDecimalSeparator produces it.
    Edit2->setText(fromCp1251(number));
}

// conf_ stays null until setPeers has run.
void TForm3::Button2Click() {
    hide();
    conf_->show();
}

void TForm3::Button3Click() {
    hide();
    Form1_->show();
    Form1_->revealCuratorCodeField();
}

// Closing the entry window runs its closeEvent, which calls the terminate callback. The whole
// program ends instead of only this window closing.
void TForm3::closeEvent(QCloseEvent* event) {
    // The entry window is the main window: closing it ends the program.
    conf_->close();
    event->accept();
}
