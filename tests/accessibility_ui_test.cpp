// SPDX-License-Identifier: MIT
#include "desktop/ui/errorreporter.h"
#include "desktop/ui/textconv.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "uifixture.h"

#include "assistivetechnology.h"
#include "scriptedrandom.h"
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// What assistive technology reads of one control: its role and its name.
struct Reading {
    QString control; // object name, to tell the rows apart
    QAccessible::Role role;
    QString name;

    bool operator==(const Reading& other) const {
        return control == other.control && role == other.role && name == other.name;
    }
};

const char* roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
        return "button";
    case QAccessible::RadioButton:
        return "radio button";
    case QAccessible::StaticText:
        return "text";
    case QAccessible::EditableText:
        return "field";
    case QAccessible::ComboBox:
        return "list";
    default:
        return "other role";
    }
}

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.control.toStdString() << ": " << roleName(reading.role) << " \""
         << reading.name.toStdString() << '"';
}

QAccessibleInterface* interfaceOf(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr);
    return found;
}

QString nameOf(QObject* object) {
    return interfaceOf(object)->text(QAccessible::Name);
}

// Every control of `window` that assistive technology finds shown, walked
// through the accessible tree as a screen reader walks it, by object name.
std::vector<Reading> readVisibleControls(QWidget& window) {
    std::vector<Reading> readings;
    QAccessibleInterface* tree = interfaceOf(&window);
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        if (!child || child->state().invisible)
            continue;
        readings.push_back(
            {child->object()->objectName(), child->role(), child->text(QAccessible::Name)});
    }
    std::sort(readings.begin(), readings.end(),
              [](const Reading& a, const Reading& b) { return a.control < b.control; });
    return readings;
}

std::vector<Reading> sorted(std::vector<Reading> readings) {
    std::sort(readings.begin(), readings.end(),
              [](const Reading& a, const Reading& b) { return a.control < b.control; });
    return readings;
}

// The table of one window in one state. Besides the rows it expects, no shown
// control may be read by its object name or by nothing at all.
void expectReadings(QWidget& window, std::vector<Reading> expected) {
    const std::vector<Reading> readings = readVisibleControls(window);
    EXPECT_EQ(readings, sorted(std::move(expected))) << window.objectName().toStdString();
    for (const Reading& reading : readings) {
        EXPECT_FALSE(reading.name.isEmpty()) << reading.control.toStdString();
        EXPECT_NE(reading.name, reading.control) << "read by its object name";
    }
}

QString answerText(int question, int number) {
    return fromCp1251(QuestionBank::builtIn().answer(question, number));
}

QString questionPlainText(int question) {
    return QTextDocumentFragment::fromHtml(
               fromCp1251(QuestionBank::builtIn().questionText(question)))
        .toPlainText();
}

// The curator side turned on; no secret is needed to read its controls.
ProgramSetup curatorSetup() {
    ProgramSetup setup;
    setup.curatorTools = true;
    return setup;
}

class AccessibilityFixture : public UiFixture {
protected:
    TestWindow& testWindow() { return app().testWindow(); }
    PageView* pageView() { return control<PageView>(testWindow(), "test"); }
    QRadioButton* option(int number) {
        return control<QRadioButton>(testWindow(), ("q" + std::to_string(number)).c_str());
    }
    // The option that stands in `row`, 0 to 3 from the top.
    QRadioButton* optionInRowOnScreen(int row) {
        for (int number = 1; number <= 4; ++number) {
            if (option(number)->y() == 128 + 24 * row)
                return option(number);
        }
        ADD_FAILURE() << "no option in row " << row;
        return nullptr;
    }
    void pressNext() {
        click(testWindow(), "next");
        settle();
    }

    // A key, as the keyboard gives it, to the control that has the focus.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        QTest::keyClick(focused, key, modifiers);
    }
    static QString focusedControl() {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("(nothing)");
    }

    // The rows every state of the test window shows with a question on screen.
    std::vector<Reading> questionReadings(int number) {
        const int question = testWindow().runState().currentQuestion;
        std::vector<Reading> rows = {
            {"test", QAccessible::StaticText, QStringLiteral("Вопрос %1 из 75").arg(number)},
            {"next", QAccessible::Button, "продолжить"},
            {"Label3", QAccessible::StaticText, QString::number(number)},
            {"Label5", QAccessible::StaticText, "Из"},
            {"Label4", QAccessible::StaticText, "75"},
        };
        for (int j = 1; j <= 4; ++j)
            rows.push_back(
                {QStringLiteral("q%1").arg(j), QAccessible::RadioButton, answerText(question, j)});
        return rows;
    }
};

} // namespace

TEST_F(AccessibilityFixture, TheEntryWindowIsReadByItsCaptions) {
    startApp();
    EXPECT_EQ(nameOf(&app().entryWindow()), QStringLiteral("Вход"));
    expectReadings(app().entryWindow(), {
                                            {"Label3", QAccessible::StaticText, "Удачи"},
                                            {"Button1", QAccessible::Button, "Вход"},
                                            {"Button2", QAccessible::Button, "Отмена"},
                                        });
}

TEST_F(AccessibilityFixture, TheTestWindowIsReadAsItShowsTheIntroductionQuestionsAndSummary) {
    startApp();
    click(app().entryWindow(), "Button1");
    settle();
    EXPECT_EQ(nameOf(&testWindow()), QStringLiteral("Тестирование от Кервис"));
    expectReadings(testWindow(), {
                                     {"test", QAccessible::StaticText, "Инструкция"},
                                     {"next", QAccessible::Button, "Начать тестирование"},
                                 });

    pressNext();
    expectReadings(testWindow(), questionReadings(1));
    pressNext();
    expectReadings(testWindow(), questionReadings(2));

    while (testWindow().runState().stepNo < 75)
        pressNext();
    const QString code = fromCp1251(testWindow().runState().resultCode);
    expectReadings(testWindow(), {
                                     {"test", QAccessible::StaticText, "Результат"},
                                     {"next", QAccessible::Button, "закрыть"},
                                     {"Edit1", QAccessible::EditableText, "Код результата"},
                                     {"copy", QAccessible::Button, "Скопировать"},
                                 });
    EXPECT_EQ(interfaceOf(control(testWindow(), "Edit1"))->text(QAccessible::Value), code);

    click(testWindow(), "copy");
    settle();
    const QString correct = QString::number(testWindow().runState().correctCount);
    expectReadings(testWindow(),
                   {
                       {"test", QAccessible::StaticText, "Результат"},
                       {"next", QAccessible::Button, "закрыть"},
                       {"Edit1", QAccessible::EditableText, "Код результата"},
                       {"copy", QAccessible::Button, "Скопировать"},
                       {"time", QAccessible::StaticText, "Правильных ответов: " + correct},
                   });
    // Shown as the design shows it: the bare number.
    EXPECT_EQ(control<QLabel>(testWindow(), "time")->text(), correct);
}

// The page in another folder than the current directory: the line that says
// where it is is read with the window's other text, from the introduction on.
TEST_F(AccessibilityFixture, TheLineThatSaysWhereThePageIsIsRead) {
    const QString elsewhere = QDir(directory()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString note = QStringLiteral("Страница теста сохраняется в %1/tester.html, потому что в "
                                        "папку / нельзя записывать.")
                             .arg(elsewhere);
    ProgramSetup setup;
    setup.pageFolder =
        pagefolder::MovedPage{HeldFolder::open(elsewhere.toStdString()), note.toStdString()};
    startApp(setup);
    click(app().entryWindow(), "Button1");
    settle();
    expectReadings(testWindow(), {
                                     {"test", QAccessible::StaticText, "Инструкция"},
                                     {"next", QAccessible::Button, "Начать тестирование"},
                                     {"pageFolderNote", QAccessible::StaticText, note},
                                 });
    pressNext();
    std::vector<Reading> rows = questionReadings(1);
    rows.push_back({"pageFolderNote", QAccessible::StaticText, note});
    expectReadings(testWindow(), rows);
}

TEST_F(AccessibilityFixture, TheOptionsAndThePageFollowEveryPress) {
    startApp();
    click(app().entryWindow(), "Button1");
    for (int number = 1; number <= 75; ++number) {
        pressNext();
        const int question = testWindow().runState().currentQuestion;
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(nameOf(option(j)), answerText(question, j)) << "press " << number;
            EXPECT_EQ(nameOf(option(j)), option(j)->text());
        }
        EXPECT_EQ(nameOf(pageView()), QStringLiteral("Вопрос %1 из 75").arg(number));
        // The page's text stays readable as text, not only as a name; the line
        // break that ends the line in the file reads as a space.
        QAccessibleTextInterface* text = interfaceOf(pageView())->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()).trimmed(), questionPlainText(question));
        EXPECT_EQ(nameOf(control(testWindow(), "Label3")), QString::number(number));
    }
}

TEST_F(AccessibilityFixture, TheCuratorControlsAreReadByTheirLabels) {
    startApp(curatorSetup());
    activate(app().entryWindow());
    QTest::keyClick(&app().entryWindow(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    click(app().generatorWindow(), "Button3");
    activate(testWindow());
    QTest::keyClick(&testWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    expectReadings(testWindow(), {
                                     {"test", QAccessible::StaticText, "Инструкция"},
                                     {"next", QAccessible::Button, "Начать тестирование"},
                                     {"Edit1", QAccessible::EditableText, "Код результата"},
                                     {"copy", QAccessible::Button, "Проверить"},
                                     {"Button1", QAccessible::Button, "Логин"},
                                     {"Button2", QAccessible::Button, "Пароли"},
                                     {"Label1", QAccessible::StaticText, "Введите логин:"},
                                     {"Edit2", QAccessible::EditableText, "Введите логин"},
                                     {"Label2", QAccessible::StaticText, "Введите пароль:"},
                                     {"Edit3", QAccessible::EditableText, "Введите пароль"},
                                     {"Button3", QAccessible::Button, "Проверить"},
                                 });

    // The label is also reported as the field's label, as Orca reads it.
    for (const auto& [field, label] :
         {std::pair{"Edit2", "Label1"}, std::pair{"Edit3", "Label2"}}) {
        const auto relations =
            interfaceOf(control(testWindow(), field))->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << field;
        EXPECT_EQ(relations.front().first->object(), control(testWindow(), label)) << field;
    }
    // A typed password is never read out.
    auto* password = control<QLineEdit>(testWindow(), "Edit3");
    QTest::keyClicks(password, QStringLiteral("secret"));
    EXPECT_FALSE(interfaceOf(password)->text(QAccessible::Value).contains("secret"));
}

TEST_F(AccessibilityFixture, TheGeneratorIsReadByLabelsAndGivenNames) {
    startApp();
    GeneratorWindow& generator = app().generatorWindow();
    generator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&generator));
    EXPECT_EQ(nameOf(&generator), QStringLiteral("Генератор паролей"));
    expectReadings(generator, {
                                  {"Label1", QAccessible::StaticText, "Ник тестируемого:"},
                                  {"Edit1", QAccessible::EditableText, "Ник тестируемого"},
                                  {"Label2", QAccessible::StaticText,
                                   "укажите дату  тестирования (компьютер тестируемого): "},
                                  {"ComboBox1", QAccessible::ComboBox, "День"},
                                  {"ComboBox2", QAccessible::ComboBox, "Месяц"},
                                  {"Edit3", QAccessible::EditableText, "Год"},
                                  {"Label3", QAccessible::StaticText,
                                   "укажите время начала тестирования (компьютер тестируемого):"},
                                  {"ComboBox3", QAccessible::ComboBox, "Часы"},
                                  {"Label4", QAccessible::StaticText, "часов"},
                                  {"ComboBox4", QAccessible::ComboBox, "Минуты"},
                                  {"Label5", QAccessible::StaticText, "минут"},
                                  {"Button1", QAccessible::Button, "Получить"},
                                  {"Button2", QAccessible::Button, "Логин"},
                                  {"Button3", QAccessible::Button, "Тест"},
                                  {"Label6", QAccessible::StaticText,
                                   "тестируемый может начать после того, как введет свой логин"},
                                  {"Label7", QAccessible::StaticText,
                                   "и сгенерируемый тут пароль. Начало тестирования доступно"},
                                  {"Label8", QAccessible::StaticText,
                                   " в течении 10 минут, указанных при генерации"},
                                  {"Edit2", QAccessible::EditableText, "Номер доступа"},
                              });

    const auto nickLabels = interfaceOf(control(generator, "Edit1"))->relations(QAccessible::Label);
    ASSERT_EQ(nickLabels.size(), 1);
    EXPECT_EQ(nickLabels.front().first->object(), control(generator, "Label1"));
    EXPECT_TRUE(interfaceOf(control(generator, "Edit2"))->state().readOnly);
    EXPECT_FALSE(interfaceOf(control(generator, "Edit1"))->state().readOnly);

    // A list is read by its name and its chosen entry, which follows the choice,
    // and with the line above it, which says whose clock it gives.
    struct ListCase {
        const char* name;
        int index;
        QString entry;
        const char* line;
    };
    const ListCase lists[] = {
        {"ComboBox1", 30, "31", "укажите дату  тестирования (компьютер тестируемого)"},
        {"ComboBox2", 2, "Март", "укажите дату  тестирования (компьютер тестируемого)"},
        {"ComboBox3", 23, "23", "укажите время начала тестирования (компьютер тестируемого)"},
        {"ComboBox4", 5, "50", "укажите время начала тестирования (компьютер тестируемого)"},
    };
    for (const auto& c : lists) {
        auto* list = control<QComboBox>(generator, c.name);
        QAccessibleInterface* reading = interfaceOf(list);
        EXPECT_EQ(reading->text(QAccessible::Value), list->itemText(0)) << c.name;
        list->setCurrentIndex(c.index);
        EXPECT_EQ(reading->text(QAccessible::Value), c.entry) << c.name;
        QAccessibleTextInterface* text = reading->textInterface();
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->text(0, text->characterCount()), c.entry) << c.name;
        EXPECT_EQ(reading->text(QAccessible::Description), QString::fromUtf8(c.line)) << c.name;
        // Its entries are there to be read when the list opens.
        ASSERT_EQ(reading->childCount(), 1) << c.name;
        EXPECT_EQ(reading->child(0)->childCount(), list->count()) << c.name;
        EXPECT_EQ(reading->indexOfChild(reading->child(0)), 0);
        EXPECT_TRUE(reading->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()))
            << c.name;
    }
    EXPECT_EQ(interfaceOf(control(generator, "Edit3"))->text(QAccessible::Description),
              QStringLiteral("укажите дату  тестирования (компьютер тестируемого)"));
}

// An order whose first two questions differ in every answer, so that each
// option's caption changes with the press between them: a caption that stays
// the same is rightly told of nothing. The rows come in two arrangements in
// turn, enough for the whole test.
ScriptedRandom orderWithEveryCaptionChangingAtTheSecondQuestion() {
    int second = 1;
    const auto differInEveryAnswer = [](int a, int b) {
        for (int j = 1; j <= 4; ++j) {
            if (answerText(a, j) == answerText(b, j))
                return false;
        }
        return true;
    };
    while (!differInEveryAnswer(0, second))
        ++second;
    // Slot k holds the step at which question k is shown.
    std::vector<int> draws(kQuestionCount);
    int step = 2;
    for (int k = 1; k < kQuestionCount; ++k)
        draws[k] = k == second ? 1 : step++;
    draws[0] = 0;
    ScriptedRandom random(draws);
    for (int press = 0; press < 2 * kQuestionCount; ++press)
        random.append(press % 2 == 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{3, 2, 1, 0});
    return random;
}

TEST_F(AccessibilityFixture, APressTellsAssistiveTechnologyOfTheNewPageOnceTheViewLoadsIt) {
    // The screen reader runs before the program starts, as it does for a user.
    AssistiveTechnology reader;
    ScriptedRandom random = orderWithEveryCaptionChangingAtTheSecondQuestion();
    ProgramSetup setup;
    setup.random = &random;
    startApp(setup);
    click(app().entryWindow(), "Button1");
    activate(testWindow());
    pressNext();
    ASSERT_EQ(testWindow().runState().stepNo, 0);
    ASSERT_EQ(testWindow().runState().currentQuestion, 0);

    reader.events.clear();
    click(testWindow(), "next");
    // The view loads after the press has returned; nothing is told before.
    EXPECT_TRUE(reader.eventsOf(pageView(), QAccessible::TextInserted).empty());
    EXPECT_TRUE(reader.eventsOf(pageView(), QAccessible::NameChanged).empty());
    settle();

    const QString question = questionPlainText(testWindow().runState().currentQuestion);
    const auto inserted = reader.eventsOf(pageView(), QAccessible::TextInserted);
    const auto updated = reader.eventsOf(pageView(), QAccessible::TextUpdated);
    ASSERT_EQ(inserted.size() + updated.size(), 1u);
    EXPECT_EQ((inserted.empty() ? updated : inserted).front().text.trimmed(), question);
    EXPECT_EQ(reader.eventsOf(pageView(), QAccessible::NameChanged).size(), 1u);
    EXPECT_EQ(nameOf(pageView()), QStringLiteral("Вопрос 2 из 75"));
    // The answers' new captions are told too, and the focus on the top option.
    for (int j = 1; j <= 4; ++j) {
        ASSERT_NE(answerText(0, j), option(j)->text()) << j;
        EXPECT_FALSE(reader.eventsOf(option(j), QAccessible::NameChanged).empty()) << j;
    }
    EXPECT_FALSE(reader.eventsOf(optionInRowOnScreen(0), QAccessible::Focus).empty());

    // The analysis: the page and the score are told as the count is read.
    while (testWindow().runState().stepNo < 75)
        pressNext();
    reader.events.clear();
    click(testWindow(), "copy");
    settle();
    EXPECT_FALSE(reader.eventsOf(pageView(), QAccessible::TextInserted).empty());
    EXPECT_FALSE(reader.eventsOf(control(testWindow(), "time"), QAccessible::NameChanged).empty());
}

TEST_F(AccessibilityFixture, AWholeTestTakesTheKeyboardAlone) {
    startApp();
    activate(app().entryWindow());
    EXPECT_EQ(focusedControl(), QStringLiteral("Button1"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), QStringLiteral("Button2"));
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedControl(), QStringLiteral("Button1"));
    key(Qt::Key_Space); // "Вход"
    ASSERT_EQ(visibleWindows(), QStringList{"Form1"});
    // The window manager activates the window that came up.
    activate(testWindow());
    EXPECT_EQ(focusedControl(), QStringLiteral("next"));

    key(Qt::Key_Space); // "Начать тестирование"
    ASSERT_EQ(testWindow().runState().stepNo, 0);
    std::string expectedCode;
    for (int press = 1; press <= 75; ++press) {
        // The focus waits on the top option, the one that is checked.
        QRadioButton* top = optionInRowOnScreen(0);
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(focusedControl(), top->objectName()) << "question " << press;
        ASSERT_TRUE(top->isChecked());
        // Down walks to the bottom row, checking each option it reaches, and
        // Up walks back to the row chosen for this question.
        const int row = press % 5 == 0 ? 0 : press % 4;
        for (int r = 0; r < 3; ++r)
            key(Qt::Key_Down);
        for (int r = 3; r > row; --r)
            key(Qt::Key_Up);
        QRadioButton* chosen = optionInRowOnScreen(row);
        ASSERT_EQ(focusedControl(), chosen->objectName()) << "question " << press;
        ASSERT_TRUE(chosen->isChecked());
        expectedCode += questionCode(testWindow().runState().currentQuestion) +
                        chosen->objectName().mid(1).toStdString();

        // Tab leaves the group for `next`; Space and Enter both press it.
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedControl(), QStringLiteral("next"));
        key(press % 2 ? Qt::Key_Space : Qt::Key_Return);
        ASSERT_EQ(testWindow().runState().stepNo, press);
    }
    EXPECT_EQ(testWindow().runState().resultCode, expectedCode);

    // The summary: the focus moves on to "Скопировать", off "закрыть", so a
    // Space too many does not end the program; Shift+Tab walks back past the
    // code and the page to "закрыть".
    settle();
    EXPECT_EQ(control<QPushButton>(testWindow(), "next")->text(), QStringLiteral("закрыть"));
    ASSERT_EQ(focusedControl(), QStringLiteral("copy"));
    key(Qt::Key_Enter); // "Скопировать"
    EXPECT_TRUE(control(testWindow(), "time")->isVisible());
    EXPECT_EQ(control<QLabel>(testWindow(), "time")->text(),
              QString::number(testWindow().runState().correctCount));
    EXPECT_EQ(focusedControl(), QStringLiteral("copy"));
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedControl(), QStringLiteral("Edit1"));
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedControl(), QStringLiteral("test"));
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedControl(), QStringLiteral("next"));
    key(Qt::Key_Space); // "закрыть"
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(pageFile(), introductionPage());
}

TEST_F(AccessibilityFixture, TheCuratorGetsANumberByKeyboard) {
    startApp(curatorSetup());
    activate(app().entryWindow());
    key(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    GeneratorWindow& generator = app().generatorWindow();
    ASSERT_TRUE(generator.isVisible());
    activate(generator);
    ASSERT_EQ(focusedControl(), QStringLiteral("Edit1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    // The nick, the number, "Получить", then the day: Down chooses the next day.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedControl(), QStringLiteral("ComboBox1"));
    key(Qt::Key_Down);
    EXPECT_EQ(nameOf(control(generator, "ComboBox1")), QStringLiteral("День"));
    EXPECT_EQ(interfaceOf(control(generator, "ComboBox1"))->text(QAccessible::Value),
              QStringLiteral("2"));
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedControl(), QStringLiteral("Button1"));
    key(Qt::Key_Return); // "Получить"
    // TimeSum 2 for the second day: twice 979899.
    EXPECT_EQ(interfaceOf(control(generator, "Edit2"))->text(QAccessible::Value),
              QStringLiteral("1959798"));
}

TEST_F(AccessibilityFixture, TabMovesOnPastALinkOnThePage) {
    QWidget window;
    auto* view = new PageView(&window);
    auto* after = new QPushButton(QStringLiteral("дальше"), &window);
    after->move(0, 130);
    QFile page(directory() + "/link.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<a href=\"x.html\">link</a> <a href=\"y.html\">another</a>");
    page.close();
    const std::filesystem::path file(page.fileName().toStdString());
    view->navigate({file, file}, "Страница");
    settle();
    window.show();
    activate(window);
    view->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(AccessibilityFixture, TheErrorBoxIsAnAlertThatCarriesItsText) {
    AssistiveTechnology reader;
    // The real box this time, closed again by keyboard.
    ErrorReporter::setSink({});
    startApp();
    GeneratorWindow& generator = app().generatorWindow();
    generator.show();
    activate(generator);

    QAccessible::Role role = QAccessible::NoRole;
    QString title;
    QStringList texts;
    bool alerted = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QAccessibleInterface* reading = interfaceOf(box);
        role = reading->role();
        title = reading->text(QAccessible::Name);
        texts << reading->text(QAccessible::Value);
        for (int i = 0; i < reading->childCount(); ++i) {
            if (reading->child(i)->role() == QAccessible::StaticText)
                texts << reading->child(i)->text(QAccessible::Name);
        }
        alerted = !reader.eventsOf(box, QAccessible::Alert).empty();
        // Its button has the focus once the window manager has made the box
        // the active window.
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused->window() == box) {
            key(Qt::Key_Return);
        } else {
            ADD_FAILURE() << "the box's button has no focus";
            box->reject();
        }
    });
    // An empty nick: "Получить" fails.
    click(generator, "Button1");
    ErrorReporter::setSink([](const QString& text) {
        ADD_FAILURE() << "unexpected error box: " << text.toStdString();
    });

    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_TRUE(alerted);
    EXPECT_EQ(title, QStringLiteral("Kervistest"));
    const QString message = QStringLiteral("'' is not a valid floating point value.");
    EXPECT_EQ(texts.count(message), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
