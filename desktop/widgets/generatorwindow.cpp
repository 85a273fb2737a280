// SPDX-License-Identifier: MIT
#include "generatorwindow.h"

#include "desktop/ui/accessibility.h"
#include "desktop/ui/designlayout.h"
#include "desktop/ui/errorreporter.h"
#include "desktop/ui/nickvalidator.h"
#include "desktop/ui/textconv.h"
#include "rules/access/generator.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

namespace {

using designlayout::named;

// Creates the label as a child of the window, so the window owns and deletes it, and gives it the
// designer's object name before placing it at its top-left corner.
QLabel* makeLabel(QWidget* window, const char* name, const QString& text, int left, int top) {
    auto* label = named(new QLabel(text, window), name);
    designlayout::placeLabel(label, left, top);
    return label;
}

// A drop-down list that only offers its entries, the first one chosen. The
// lists have no label of their own: `spokenName` says what each one is.
QComboBox* makeList(QWidget* window, const char* name, const QString& spokenName,
                    const QStringList& entries, int left, int top, int width) {
    auto* list = named(accessibility::createNamedList(window, spokenName), name);
    list->setEditable(false);
    list->addItems(entries);
    // On an empty entry list this leaves the index at -1, the value that getNumberClicked then
    // passes on as "nothing chosen".
    list->setCurrentIndex(0);
    // 21 pixels is the same height the window's line edits get, so lists and edits in one row line
    // up.
    designlayout::placeControl(list, left, top, width, 21);
    return list;
}

// Keeps the generator's order: entry i of the vector becomes item i of the list, which is why
// getNumberClicked can send list indices straight to the generator.
QStringList entriesOf(const std::vector<std::string>& entries) {
    QStringList texts;
    for (const std::string& entry : entries)
        texts << QString::fromStdString(entry);
    return texts;
}

} // namespace

// The separator is kept for every later press of "Получить"; it is never read from the system
// again.
GeneratorWindow::GeneratorWindow(char decimalSeparator) : decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Генератор паролей"));
    setFont(designlayout::windowFont());
    // Sets a fixed position and client size: left 217, top 143, 476 wide, 282 high.
    designlayout::placeWindow(this, 217, 143, 476, 282);
    createControls();
    createButtons();
    // Must come after createControls and createButtons: the tab order reads the control pointers
    // those two set, which are still null before them.
    createTabOrder();
    accessibility::pressButtonsOnEnter(this);
}

void GeneratorWindow::createControls() {
    nickLabel_ = makeLabel(this, "Label1", QStringLiteral("Ник тестируемого:"), 16, 8);
    nickEdit_ = named(new QLineEdit(this), "Edit1");
    // The validator is a child of the edit, so it is deleted with it; it limits what the testee's
    // nick field accepts while typing.
    nickEdit_->setValidator(new NickValidator(nickEdit_));
    designlayout::placeControl(nickEdit_, 120, 8, 97, 21);
    // Ties the label to the edit, so the field is reached and named through its caption.
    accessibility::labelField(nickLabel_, nickEdit_);

    dateLabel_ =
        makeLabel(this, "Label2",
                  QStringLiteral("укажите дату  тестирования (компьютер тестируемого): "), 16, 32);
    dayBox_ = makeList(this, "ComboBox1", QStringLiteral("День"),
                       entriesOf(generator::dayEntries()), 16, 56, 49);
    monthBox_ = makeList(this, "ComboBox2", QStringLiteral("Месяц"),
                         entriesOf(generator::monthEntries()), 64, 56, 89);
    // The year takes no part in the number; the field is only shown.
    yearEdit_ = named(new QLineEdit(QStringLiteral("2010"), this), "Edit3");
    designlayout::placeControl(yearEdit_, 152, 56, 65, 21);
    // The year field has no label of its own, so it is given a spoken name directly, like the
    // lists.
    yearEdit_->setAccessibleName(QStringLiteral("Год"));

    timeLabel_ = makeLabel(
        this, "Label3",
        QStringLiteral("укажите время начала тестирования (компьютер тестируемого):"), 16, 88);
    hourBox_ = makeList(this, "ComboBox3", QStringLiteral("Часы"),
                        entriesOf(generator::hourEntries()), 16, 104, 49);
    hoursLabel_ = makeLabel(this, "Label4", QStringLiteral("часов"), 64, 112);
    slotBox_ = makeList(this, "ComboBox4", QStringLiteral("Минуты"),
                        entriesOf(generator::slotEntries()), 96, 104, 57);
    minutesLabel_ = makeLabel(this, "Label5", QStringLiteral("минут"), 152, 112);

    noteLabel1_ = makeLabel(
        this, "Label6",
        QStringLiteral("тестируемый может начать после того, как введет свой логин"), 32, 168);
    noteLabel2_ = makeLabel(
        this, "Label7", QStringLiteral("и сгенерируемый тут пароль. Начало тестирования доступно"),
        32, 184);
    noteLabel3_ = makeLabel(
        this, "Label8", QStringLiteral(" в течении 10 минут, указанных при генерации"), 32, 200);

    // Read-only, yet the number can be selected and copied out.
    numberEdit_ = named(new QLineEdit(this), "Edit2");
    numberEdit_->setReadOnly(true);
    designlayout::placeControl(numberEdit_, 40, 216, 337, 21);
    numberEdit_->setAccessibleName(QStringLiteral("Номер доступа"));

    // The line above the date and the time lists says whose clock they give;
    // a reader that moves from list to list hears it with each of them.
    const QString dateLine = accessibility::nameFromLabel(dateLabel_->text());
    // The casts give the initializer list one element type; QComboBox* and QLineEdit* alone would
    // not deduce a single type.
    for (QWidget* control : {static_cast<QWidget*>(dayBox_), static_cast<QWidget*>(monthBox_),
                             static_cast<QWidget*>(yearEdit_)})
        control->setAccessibleDescription(dateLine);
    const QString timeLine = accessibility::nameFromLabel(timeLabel_->text());
    hourBox_->setAccessibleDescription(timeLine);
    slotBox_->setAccessibleDescription(timeLine);
}

void GeneratorWindow::createButtons() {
    // All three buttons share top 136 and a 75x25 size; only the left edge differs.
    const auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* button = named(new QPushButton(caption, this), name);
        designlayout::placeControl(button, left, 136, 75, 25);
        return button;
    };
    getNumberButton_ = makeButton("Button1", QStringLiteral("Получить"), 32);
    loginButton_ = makeButton("Button2", QStringLiteral("Логин"), 192);
    testButton_ = makeButton("Button3", QStringLiteral("Тест"), 272);
    connect(getNumberButton_, &QPushButton::clicked, this,
            dispatched(this, &GeneratorWindow::getNumberClicked));
    connect(loginButton_, &QPushButton::clicked, this,
            dispatched(this, &GeneratorWindow::loginClicked));
    connect(testButton_, &QPushButton::clicked, this,
            dispatched(this, &GeneratorWindow::testClicked));
}

void GeneratorWindow::createTabOrder() {
    // The order follows this array, not the creation order or the screen layout: the number field
    // comes right after the nick, and "Логин" comes between the hour and minute lists.
    QWidget* const order[] = {nickEdit_, numberEdit_, getNumberButton_, dayBox_,  monthBox_,
                              yearEdit_, hourBox_,    loginButton_,     slotBox_, testButton_};
    // Each step links one control to the next, so the ten controls make nine links; order[0] gets
    // no predecessor.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The indices are list positions; with entriesOf keeping the order, they are the positions in the
// generator's own entry vectors.
void GeneratorWindow::getNumberClicked() {
    // A list without a chosen entry stands at -1.
    const generator::Choice choice{dayBox_->currentIndex(), monthBox_->currentIndex(),
                                   hourBox_->currentIndex(), slotBox_->currentIndex()};
    // A failing derivation leaves the previous number in place.
    const std::string number =
        generator::numberOf(typedText(nickEdit_->text()), choice, decimalSeparator_);
    // The number text is converted with fromCp1251 before it is shown in the read-only field.
    numberEdit_->setText(fromCp1251(number));
}

void GeneratorWindow::loginClicked() {
    // Only signals; hiding this window and showing the entry window are left to whoever is
    // connected.
    emit entryWindowRequested();
}

void GeneratorWindow::testClicked() {
    emit testWindowRequested();
}

void GeneratorWindow::closeEvent(QCloseEvent* event) {
    // The entry window is the main window: closing it ends the program.
    emit programEndRequested();
    // Accepted after the signal, so receivers connected directly have already run when the window
    // finishes closing.
    event->accept();
}
