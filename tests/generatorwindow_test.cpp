// SPDX-License-Identifier: MIT
#include "desktop/widgets/generatorwindow.h"
#include "uifixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// The generator window alone, shown, with no peers: its own number part needs
// neither the entry nor the test window.
class GeneratorWindowTest : public ::testing::Test {
protected:
    // Each test starts with a comma-separator window. A test that needs another separator calls
    // open again, which replaces the window.
    void SetUp() override { open(','); }

    // Builds and shows a fresh window, then waits until it is exposed so later key and mouse
    // events reach mapped widgets. A failed ASSERT here leaves only this helper, not the test.
    void open(char decimalSeparator) {
        window_ = std::make_unique<GeneratorWindow>(decimalSeparator);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Finds a child by object name. A missing one records a failure naming it and returns null, so
    // callers that go on to use it guard with ASSERT_NE first.
    template <class Control = QWidget> Control* control(const char* name) {
        auto* found = window_->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* nick() { return control<QLineEdit>("Edit1"); }
    QLineEdit* number() { return control<QLineEdit>("Edit2"); }

    // Day, month, hour and slot as list positions.
    void choose(int day, int month, int hour, int slot) {
        // A position of -1 leaves a list with no chosen entry, which
        // OnlyPositionsCountNotTheYearNorTheTexts relies on.
        control<QComboBox>("ComboBox1")->setCurrentIndex(day);
        control<QComboBox>("ComboBox2")->setCurrentIndex(month);
        control<QComboBox>("ComboBox3")->setCurrentIndex(hour);
        control<QComboBox>("ComboBox4")->setCurrentIndex(slot);
    }

    // Types `text` into the focused nick field one key at a time, the way the
    // keyboard delivers it; every key passes the field's validator.
    void type(const QString& text) {
        // Focus comes first so each key event lands in the field and passes its validator, as real
        // typing would.
        nick()->setFocus();
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, nick(), Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
    // Clearing first gives each derivation case an empty nick to start from.
    void typeNick(const QString& text) {
        nick()->clear();
        type(text);
    }

    // The paste goes through the clipboard and Ctrl+V, so the field's own paste handling decides
    // what is kept, not setText.
    void pasteIntoNick(const QString& text) {
        QApplication::clipboard()->setText(text);
        nick()->setFocus();
        QTest::keyClick(nick(), Qt::Key_V, Qt::ControlModifier);
    }

    void get() { QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton); }

    std::unique_ptr<GeneratorWindow> window_;
};

TEST_F(GeneratorWindowTest, OpensWithItsControlsAtTheirPlaces) {
    struct Case {
        const char* name;
        QRect geometry;
    };
    // Geometries are exact pixels relative to the window. Any change to the layout breaks these
    // expectations.
    const Case fixed[] = {
        {"Edit1", {120, 8, 97, 21}},      {"ComboBox1", {16, 56, 49, 21}},
        {"ComboBox2", {64, 56, 89, 21}},  {"Edit3", {152, 56, 65, 21}},
        {"ComboBox3", {16, 104, 49, 21}}, {"ComboBox4", {96, 104, 57, 21}},
        {"Button1", {32, 136, 75, 25}},   {"Edit2", {40, 216, 337, 21}},
    };
    for (const auto& c : fixed) {
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        // What assistive technology reads is the caption or a given name, never
        // the object name.
        EXPECT_NE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                  QString::fromLatin1(c.name))
            << c.name;
    }

    struct LabelCase {
        const char* name;
        QPoint place;
        QString text;
    };
    // Texts are compared character for character, including the double space in Label2 and the
    // leading space in Label8.
    const LabelCase labels[] = {
        {"Label1", {16, 8}, "Ник тестируемого:"},
        {"Label2", {16, 32}, "укажите дату  тестирования (компьютер тестируемого): "},
        {"Label3", {16, 88}, "укажите время начала тестирования (компьютер тестируемого):"},
        {"Label4", {64, 112}, "часов"},
        {"Label5", {152, 112}, "минут"},
        {"Label6", {32, 168}, "тестируемый может начать после того, как введет свой логин"},
        {"Label7", {32, 184}, "и сгенерируемый тут пароль. Начало тестирования доступно"},
        {"Label8", {32, 200}, " в течении 10 минут, указанных при генерации"},
    };
    // isVisible is true only because SetUp has shown the window.
    for (const auto& c : labels) {
        auto* label = control<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), c.place) << c.name;
        EXPECT_EQ(label->text(), c.text) << c.name;
        EXPECT_TRUE(label->isVisible()) << c.name;
    }
}

TEST_F(GeneratorWindowTest, ListsOfferTheirEntriesWithTheFirstChosen) {
    const QStringList months = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    struct Case {
        const char* name;
        int count;
        QString first;
        QString last;
    };
    // Day, month, hour and ten-minute slot. Every list starts at position 0, which is why the
    // window as opened gives TimeSum 1.
    const Case cases[] = {
        {"ComboBox1", 31, "1", "31"},
        {"ComboBox2", 12, "Январь", "Декабрь"},
        {"ComboBox3", 24, "0", "23"},
        {"ComboBox4", 6, "00", "50"},
    };
    for (const auto& c : cases) {
        auto* list = control<QComboBox>(c.name);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isEditable()) << c.name;
        ASSERT_EQ(list->count(), c.count) << c.name;
        EXPECT_EQ(list->currentIndex(), 0) << c.name;
        EXPECT_EQ(list->itemText(0), c.first) << c.name;
        EXPECT_EQ(list->itemText(c.count - 1), c.last) << c.name;
    }
    auto* month = control<QComboBox>("ComboBox2");
    // Indexing months is in range only because the count was asserted as 12 above.
    for (int i = 0; i < month->count(); ++i)
        EXPECT_EQ(month->itemText(i), months[i]);
    auto* slot = control<QComboBox>("ComboBox4");
    EXPECT_EQ(slot->itemText(3), QStringLiteral("30"));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->itemText(9), QStringLiteral("10"));

    // The year field starts filled, yet it takes no part in the number.
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), QStringLiteral("2010"));
    EXPECT_TRUE(nick()->text().isEmpty());
    EXPECT_TRUE(number()->text().isEmpty());
}

// Walks the focus chain from the nick back round to it, keeping only widgets that accept Tab
// focus. The cap of 20 ends the loop if the chain never returns to the nick.
TEST_F(GeneratorWindowTest, TabWalksTheControlsInTheirOrder) {
    QStringList order;
    QWidget* widget = nick();
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != nick() && order.size() < 20);
    EXPECT_EQ(order, (QStringList{"Edit1", "Edit2", "Button1", "ComboBox1", "ComboBox2", "Edit3",
                                  "ComboBox3", "Button2", "ComboBox4", "Button3"}));
}

// One row of the derivation table. The four positions go to choose as they stand.
struct DerivationCase {
    QString nick;
    int day, month, hour, slot; // list positions
    const char* number;
};

// Positions only enter as a sum. {0, 2, 11, 2} gives 0+2+11+2+1 = 16, the same as {1, 2, 10, 2},
// so both give 979899 × 16 = 15678384. No date is refused: 31 February, {30, 1, 0, 0}, gives
// TimeSum 32 and 31356768.
TEST_F(GeneratorWindowTest, GetShowsTheNumberOfTheChosenPositions) {
    const std::vector<DerivationCase> cases = {
        {"abc", 9, 2, 12, 1, "24497475"},                    // 10 March 12:10, TimeSum 25
        {"abc", 0, 0, 0, 0, "979899"},                       // as opened, TimeSum 1
        {"abc", 30, 11, 23, 5, "68592930"},                  // 31 December 23:50, TimeSum 70
        {"abcdef", 0, 0, 0, 1, "1,9597982002022E15"},        // TimeSum 2
        {"abcdef", 0, 0, 0, 0, "979899100101102"},           // fifteen digits, still plain
        {"abc ", 0, 0, 0, 0, "97989932"},                    // the space appends 32
        {"Ёлка", 0, 0, 0, 0, "168235234224"},                // 168 235 234 224
        {"ёЁ", 0, 0, 0, 0, "184168"},                        // ё 184, Ё 168
        {"abc", 1, 2, 10, 2, "15678384"},                    // 2 March 10:20, TimeSum 16
        {"abc", 0, 2, 11, 2, "15678384"},                    // 1 March 11:20, the same sum
        {"abc", 30, 1, 0, 0, "31356768"},                    // 31 February is computed too
        {"wkdlvibdzh", 30, 11, 23, 1, "7,8610686071358E29"}, // TimeSum 66, 29 digits
    };
    for (const auto& c : cases) {
        typeNick(c.nick);
        // The nick must arrive whole through typing. Otherwise a row whose text the validator cut
        // would fail on its number for the wrong reason.
        ASSERT_EQ(nick()->text(), c.nick);
        choose(c.day, c.month, c.hour, c.slot);
        get();
        EXPECT_EQ(number()->text(), QString::fromLatin1(c.number))
            << c.nick.toStdString() << " at " << c.day << "/" << c.month << " " << c.hour << ":"
            << c.slot;
    }
}

// With the year typed as 1999, the 10 March 12:10 number is still 979899 × 25.
TEST_F(GeneratorWindowTest, OnlyPositionsCountNotTheYearNorTheTexts) {
    typeNick("abc");
    choose(9, 2, 12, 1);
    auto* year = control<QLineEdit>("Edit3");
    year->clear();
    QTest::keyClicks(year, "1999");
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("24497475"));

    // A list without a chosen entry stands at -1: -1 + 2 + 0 + 0 + 1 = 2.
    choose(-1, 2, 0, 0);
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("1959798"));
}

// The separator is fixed when the window is built, so open('.') replaces the window. Only the
// exponent form shows the separator.
TEST_F(GeneratorWindowTest, TheNumberUsesTheSeparatorGivenAtStart) {
    open('.');
    typeNick("abcdef");
    choose(0, 0, 0, 1);
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("1.9597982002022E15"));
}

// Typing and Backspace change nothing in the read-only field, yet select-all and copy still put
// the whole number on the clipboard. The clipboard is cleared first so a stale value cannot pass.
TEST_F(GeneratorWindowTest, TheNumberFieldIsReadOnlyButCopyable) {
    typeNick("abc");
    get();
    ASSERT_EQ(number()->text(), QStringLiteral("979899"));
    EXPECT_TRUE(number()->isReadOnly());
    number()->setFocus();
    QTest::keyClicks(number(), "12");
    QTest::keyClick(number(), Qt::Key_Backspace);
    EXPECT_EQ(number()->text(), QStringLiteral("979899"));

    QApplication::clipboard()->clear();
    QTest::keyClick(number(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(number(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("979899"));
}

// The recorder collects every error shown from here on. After each failed press the field keeps
// 979899 from the last success.
TEST_F(GeneratorWindowTest, AFailedPressKeepsTheNumberShown) {
    typeNick("abc");
    get();
    ASSERT_EQ(number()->text(), QStringLiteral("979899"));

    ErrorRecorder recorder;
    nick()->clear();
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("979899"));

    // 1644 times "z": 4932 digits, about 1.22E4931; day "10" makes TimeSum 10,
    // past the largest extended value.
    nick()->setText(QString(1644, QChar('z')));
    // Day position 9 gives TimeSum 10.
    choose(9, 0, 0, 0);
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("979899"));

    // One character more: 4934 digits, beyond the format.
    nick()->setText(QString(1644, QChar('z')) + "a");
    choose(0, 0, 0, 0);
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("979899"));

    // Three failed presses give three messages, in order: the empty nick, the product's overflow,
    // and the 4934-digit text that cannot be read as a value at all.
    ASSERT_EQ(recorder.messages.size(), 3);
    EXPECT_EQ(recorder.messages[0], QStringLiteral("'' is not a valid floating point value."));
    EXPECT_EQ(recorder.messages[1], QStringLiteral("Floating point overflow."));
    EXPECT_EQ(recorder.messages[2],
              "'" + QString("122").repeated(1644) + "97' is not a valid floating point value.");

    // The largest TimeSum that still fits.
    nick()->setText(QString(1644, QChar('z')));
    choose(8, 0, 0, 0);
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("1,0990990990991E4932"));
}

// Characters outside the code page are refused both typed and pasted. The nick keeps only what it
// had.
TEST_F(GeneratorWindowTest, CharactersWithoutACodeStayOutOfTheNick) {
    const QString noCode[] = {QStringLiteral("ä"), QStringLiteral("中"), QStringLiteral("Ω")};
    typeNick("ab");
    for (const QString& character : noCode) {
        type(character);
        EXPECT_EQ(nick()->text(), QStringLiteral("ab")) << character.toStdString();
        // The paste is refused whole: since the nick stays "ab", the x and y around the character
        // do not go in either.
        pasteIntoNick("x" + character + "y");
        EXPECT_EQ(nick()->text(), QStringLiteral("ab")) << character.toStdString();
    }
    // A character outside the basic plane, typed as its two halves.
    type(QStringLiteral("😀"));
    EXPECT_EQ(nick()->text(), QStringLiteral("ab"));

    // Cyrillic and the code page's other characters go in, typed or pasted.
    type(QStringLiteral("Ё"));
    // Pasted text made only of code-page characters is taken whole. The € here is one such
    // character.
    pasteIntoNick(QStringLiteral("ж€"));
    EXPECT_EQ(nick()->text(), QStringLiteral("abЁж€"));

    // The number is that of the visible text: 97 98 168 230 136, TimeSum 1.
    get();
    EXPECT_EQ(number()->text(), QStringLiteral("9798168230136"));
}

} // namespace
