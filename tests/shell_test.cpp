// SPDX-License-Identifier: MIT
#include "desktop/ui/errorreporter.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "uifixture.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// Collects the object names of the window's direct children that are visible relative to it.
// isVisibleTo gives the same answer while the window itself is hidden. Sorting makes the
// comparison independent of creation order.
QStringList visibleChildren(QWidget& window) {
    QStringList names;
    // FindDirectChildrenOnly leaves out widgets nested inside the children, such as a view's inner
    // parts.
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(&window))
            names << child->objectName();
    }
    names.sort();
    return names;
}

} // namespace

// After a full start-up, only the entry window ("conf") shows. The other two windows already exist
// with their titles, the page file holds the introduction, and the run state still holds its start
// values.
TEST_F(UiFixture, StartUpShowsTheEntryWindowWithThePageWritten) {
    startApp();
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
    EXPECT_EQ(app().entryWindow().windowTitle(), QStringLiteral("Вход"));
    EXPECT_EQ(app().testWindow().windowTitle(), QStringLiteral("Тестирование от Кервис"));
    EXPECT_EQ(app().generatorWindow().windowTitle(), QStringLiteral("Генератор паролей"));
    EXPECT_EQ(visibleChildren(app().entryWindow()), (QStringList{"Button1", "Button2", "Label3"}));
    EXPECT_EQ(control<QLabel>(app().entryWindow(), "Label3")->text(), QStringLiteral("Удачи"));

    // The file is two bytes longer than the one line the report page holds.
    EXPECT_EQ(introductionLine().size(), 172u);
    EXPECT_EQ(pageFile(), introductionPage());
    EXPECT_EQ(pageFile().size(), 174);

    const RunState& run = app().testWindow().runState();
    // No step taken, no question chosen, no answers counted and no result code: the test has not
    // begun.
    EXPECT_EQ(run.stepNo, -1);
    EXPECT_EQ(run.currentQuestion, -100);
    EXPECT_EQ(run.totalQuestions, 0);
    EXPECT_EQ(run.correctCount, 0);
    EXPECT_TRUE(run.resultCode.empty());
    EXPECT_EQ(app().testWindow().reportPage().lines(),
              std::vector<std::string>{introductionLine()});
}

// A window manager shows the program's own icon on each window, the same
// pictures as the desktop entry's, not a generic glyph.
TEST_F(UiFixture, EveryWindowCarriesTheProgramsIcon) {
    // Gathers the application's icon plus every top-level window's icon. The assertion below needs
    // at least four entries.
    startApp();
    std::vector<std::pair<const char*, QIcon>> icons = {
        {"the application's, which the error box takes", QApplication::windowIcon()}};
    for (QWidget* window : QApplication::topLevelWidgets())
        icons.emplace_back(window->metaObject()->className(), window->windowIcon());
    ASSERT_GE(icons.size(), 4u) << "the three windows and the application";
    for (const auto& [whose, icon] : icons) {
        SCOPED_TRACE(whose);
        ASSERT_FALSE(icon.isNull());
        // For each size, the icon must offer that exact size. Its pixmap at a device ratio of 1.0
        // must equal the installed PNG pixel for pixel. Both images are converted to one format
        // first, so the way each was stored does not matter.
        for (const int size : {16, 32, 48, 64, 128}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
            // KERVISTEST_ICONS_DIR is a string-literal macro joined to the file name at compile
            // time.
            const QImage installed(
                QStringLiteral(KERVISTEST_ICONS_DIR "/kervistest-%1.png").arg(size));
            ASSERT_FALSE(installed.isNull());
            EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0)
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
}

// beginApp, unlike startApp, returns before any event is processed. The test checks that moment
// first, then lets start-up finish.
TEST_F(UiFixture, BeforeTheFirstFrameThePageIsWrittenAndOnlyTheEntryWindowExists) {
    beginApp();
    // Nothing has been processed yet: this is the state any first input meets.
    EXPECT_FALSE(app().startUpComplete());
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
    EXPECT_EQ(pageFile(), introductionPage());
    // Only the entry window exists at this point; the test and generator windows come later.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);

    // qWaitFor processes events until start-up reports complete, and fails if its timeout passes
    // first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app().startUpComplete(); }));
    EXPECT_EQ(visibleWindows(), QStringList{"conf"}) << "the other two are created hidden";
    EXPECT_EQ(app().testWindow().runState().stepNo, -1);
    auto* view = app().testWindow().findChild<PageView*>("test");
    settle();
    // Completing start-up must not reload the page it already showed.
    EXPECT_EQ(view->loadCount(), 1) << "the page start-up showed is loaded once";
    EXPECT_EQ(view->shownFile(), std::filesystem::path(pagePath().toStdString()));
}

// A queued call, such as the completion of start-up after the first frame,
// runs outside every handler: its error reaches the error box like a
// handler's, and the calls queued after it still run.
TEST_F(UiFixture, AnErrorInAQueuedCallReachesTheErrorBoxAndTheProgramGoesOn) {
    // ErrorRecorder collects what reaches the error box while it lives. The expected message shows
    // the thrown text with a final period added.
    ErrorRecorder errors;
    QObject context;
    bool laterRan = false;
    runLater(&context, [] { throw KervisError("Stream write error"); });
    runLater(&context, [&] { laterRan = true; });
    // One processEvents run delivers both queued calls. laterRan proves that the throw in the
    // first did not stop the second.
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Stream write error.")});
    EXPECT_TRUE(laterRan);
}

// Each case acts before any event is processed. The press itself must finish start-up, show its
// target window and load the page only once.
TEST_F(UiFixture, ASwitchBeforeTheFirstFrameCreatesTheWindowsItNeeds) {
    struct Case {
        const char* press;
        QStringList shown;
    };
    const Case cases[] = {{"Вход", {"Form1"}}, {"Ctrl+Shift+G", {"Form3"}}};
    for (const auto& c : cases) {
        ProgramSetup setup;
        // Curator tools are on because Ctrl+Shift+G opens the generator only with that setting.
        setup.curatorTools = true;
        beginApp(setup);
        ASSERT_FALSE(app().startUpComplete());
        if (QString::fromUtf8(c.press) == QStringLiteral("Вход")) {
            click(app().entryWindow(), "Button1");
        } else {
            // Made active without processing any event, so the shortcut is the
            // first thing the entry window handles.
            QApplication::setActiveWindow(&app().entryWindow());
            QTest::keyClick(&app().entryWindow(), Qt::Key_G,
                            Qt::ControlModifier | Qt::ShiftModifier);
        }
        // No event loop has run, so start-up can only have completed through the switch.
        EXPECT_TRUE(app().startUpComplete()) << c.press;
        EXPECT_EQ(visibleWindows(), c.shown) << c.press;
        EXPECT_EQ(app().testWindow().runState().stepNo, -1) << c.press;
        settle();
        EXPECT_EQ(app().testWindow().findChild<PageView*>("test")->loadCount(), 1) << c.press;
        EXPECT_EQ(pageFile(), introductionPage()) << c.press;
    }
}

TEST_F(UiFixture, ControlsStandAtTheirPlaces) {
    startApp();
    struct Case {
        QWidget* window;
        const char* name;
        QRect geometry;
        QString caption;
    };
    TestWindow& testWindow = app().testWindow();
    const Case cases[] = {
        {&app().entryWindow(), "Button1", {88, 80, 75, 25}, "Вход"},
        {&app().entryWindow(), "Button2", {176, 80, 75, 25}, "Отмена"},
        {&testWindow, "test", {56, -8, 673, 121}, {}},
        {&testWindow, "next", {320, 224, 129, 25}, "Начать тестирование"},
        {&testWindow, "q1", {56, 128, 700, 17}, "q1"},
        {&testWindow, "q4", {56, 128, 700, 17}, "q4"},
        {&testWindow, "Edit1", {56, 112, 609, 21}, {}},
        {&testWindow, "copy", {664, 112, 73, 25}, "Проверить"},
        {&testWindow, "Button1", {688, 224, 75, 25}, "Логин"},
        {&testWindow, "Button2", {688, 248, 75, 25}, "Пароли"},
        {&testWindow, "Edit2", {144, 224, 121, 21}, {}},
        {&testWindow, "Edit3", {144, 248, 121, 21}, {}},
        {&testWindow, "Button3", {112, 200, 75, 25}, "Проверить"},
        {&app().generatorWindow(), "Button1", {32, 136, 75, 25}, "Получить"},
        {&app().generatorWindow(), "Button2", {192, 136, 75, 25}, "Логин"},
        {&app().generatorWindow(), "Button3", {272, 136, 75, 25}, "Тест"},
    };
    for (const auto& c : cases) {
        // control gives null for an unknown name. The ASSERT stops the test before that null is
        // used.
        QWidget* widget = control(*c.window, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        // Assistive technology reads a button by its caption, also the hidden
        // options' design captions "q1" to "q4", and any other control by a
        // name of its own, never by its object name.
        const QString readName =
            QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        // Buttons are checked by caption, both the visible one and the accessible one. Other
        // controls need only an accessible name that is not their object name.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), c.caption) << c.name;
            EXPECT_EQ(readName, c.caption) << c.name;
        } else {
            EXPECT_NE(readName, QString::fromLatin1(c.name)) << c.name;
        }
    }
    EXPECT_EQ(control<QLineEdit>(testWindow, "Edit1")->text(), QStringLiteral("Сюда ввести код"));
    EXPECT_EQ(control<QLabel>(testWindow, "time")->text(), QStringLiteral("30"));
    EXPECT_EQ(control<QLabel>(testWindow, "Label5")->text(), QStringLiteral("Из"));
    EXPECT_EQ(control<QLabel>(testWindow, "Label1")->text(), QStringLiteral("Введите логин:"));
    EXPECT_EQ(control<QLabel>(testWindow, "Label2")->text(), QStringLiteral("Введите пароль:"));
    EXPECT_EQ(control<QLineEdit>(testWindow, "Edit3")->echoMode(), QLineEdit::Password);
    // The first option starts checked.
    EXPECT_TRUE(control<QRadioButton>(testWindow, "q1")->isChecked());
    // The three big labels share a 32-pixel font and stand at the window's left edge.
    for (const char* label : {"Label3", "Label5", "Label4"}) {
        EXPECT_EQ(control<QLabel>(testWindow, label)->font().pixelSize(), 32) << label;
        EXPECT_EQ(control<QLabel>(testWindow, label)->x(), 0);
    }
    EXPECT_TRUE(control<QLabel>(testWindow, "time")->font().bold());
}

TEST_F(UiFixture, EnteringShowsOnlyThePageAndTheStartButton) {
    startApp();
    click(app().entryWindow(), "Button1");
    EXPECT_EQ(visibleWindows(), QStringList{"Form1"});
    EXPECT_EQ(visibleChildren(app().testWindow()), (QStringList{"next", "test"}));
    settle();
    EXPECT_EQ(app().testWindow().findChild<PageView*>("test")->loadCount(), 1);
    EXPECT_TRUE(app().testWindow().findChild<PageView*>("test")->toPlainText().contains(
        QStringLiteral("В конце Вы получите результат")));
}

// Switching between windows never ends the program and never starts the test: terminateCalls stays
// 0 and stepNo stays -1. Buttons revealed once by "Тест" stay visible on later visits to the test
// window.
TEST_F(UiFixture, TheSwitchesWalkTheWindowsAndKeepTheTestWindowAsItWas) {
    startApp();
    TestWindow& testWindow = app().testWindow();
    click(app().entryWindow(), "Button1");
    // Only the generator window's "Тест" reveals the buttons to the other windows.
    app().testWindow().hide();
    app().generatorWindow().show();
    click(app().generatorWindow(), "Button3");
    EXPECT_EQ(visibleWindows(), QStringList{"Form1"});
    EXPECT_EQ(visibleChildren(testWindow),
              (QStringList{"Button1", "Button2", "Edit1", "copy", "next", "test"}));
    EXPECT_EQ(control<QPushButton>(testWindow, "copy")->text(), QStringLiteral("Проверить"));

    click(testWindow, "Button2");
    EXPECT_EQ(visibleWindows(), QStringList{"Form3"});
    click(app().generatorWindow(), "Button2");
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
    click(app().entryWindow(), "Button1");
    EXPECT_EQ(visibleWindows(), QStringList{"Form1"});
    EXPECT_EQ(visibleChildren(testWindow),
              (QStringList{"Button1", "Button2", "Edit1", "copy", "next", "test"}));
    click(testWindow, "Button1");
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
    EXPECT_EQ(terminateCalls, 0);
    EXPECT_EQ(testWindow.runState().stepNo, -1);
}

TEST_F(UiFixture, ClosingTheEntryOrGeneratorWindowEndsAndKeepsThePage) {
    // Each pass starts the program anew and resets terminateCalls. The page is overwritten with
    // known bytes after start-up, so the final check proves that closing these windows leaves
    // whatever page is on disk untouched.
    for (const bool fromGenerator : {false, true}) {
        startApp();
        terminateCalls = 0;
        QFile::remove(pagePath());
        QFile page(pagePath());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("last page\r\n");
        page.close();
        if (fromGenerator) {
            app().entryWindow().hide();
            app().generatorWindow().show();
            app().generatorWindow().close();
        } else {
            click(app().entryWindow(), "Button2");
        }
        EXPECT_EQ(terminateCalls, 1);
        EXPECT_EQ(visibleWindows(), QStringList{});
        EXPECT_EQ(pageFile(), QByteArray("last page\r\n"));
    }
}

// Once "next" has changed the page, closing the test window writes the introduction back to the
// file. The view keeps its earlier text and load count, so the written page is never shown, and
// the program ends.
TEST_F(UiFixture, ClosingTheTestWindowWritesTheIntroductionBackWithoutShowingIt) {
    startApp();
    click(app().entryWindow(), "Button1");
    click(app().testWindow(), "next");
    settle();
    auto* view = app().testWindow().findChild<PageView*>("test");
    const int loads = view->loadCount();
    const QString shown = view->toPlainText();
    ASSERT_NE(pageFile(), introductionPage());

    app().testWindow().close();
    settle();
    EXPECT_EQ(pageFile(), introductionPage());
    EXPECT_EQ(view->loadCount(), loads);
    EXPECT_EQ(view->toPlainText(), shown);
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(visibleWindows(), QStringList{});
}

TEST_F(UiFixture, AFailingCloseLeavesTheWindowsOpenAndTheNextCloseRunsItAgain) {
    startApp();
    click(app().entryWindow(), "Button1");
    QFile::remove(pagePath());
    // A folder at the page file's path makes writing the page fail.
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    {
        ErrorRecorder errors;
        app().testWindow().close();
        // Exactly one error is reported, in the form "Cannot create file" with the path, ending
        // with a period. The close does not complete: no termination, and the test window stays
        // shown.
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(pagePath())));
        EXPECT_TRUE(errors.messages[0].endsWith(QLatin1Char('.')));
    }
    EXPECT_EQ(terminateCalls, 0);
    EXPECT_EQ(visibleWindows(), QStringList{"Form1"});

    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    // With the folder gone, the same close runs in full: it writes the introduction and ends the
    // program.
    app().testWindow().close();
    EXPECT_EQ(terminateCalls, 1);
    EXPECT_EQ(pageFile(), introductionPage());
}

// A failed page write at start-up is reported once, but the question order is still drawn. Sorting
// the schedule must give 0 up to kQuestionCount-1, so it is a full permutation.
TEST_F(UiFixture, AFailingStartUpWriteStillDrawsTheOrderAndTheTestWorksOnceTheCauseIsGone) {
    ASSERT_TRUE(QDir(directory()).mkdir(QStringLiteral("tester.html")));
    ErrorRecorder errors;
    startApp();
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].startsWith(QStringLiteral("Cannot create file")));
    const RunState& run = app().testWindow().runState();
    EXPECT_EQ(run.stepNo, -1);
    EXPECT_EQ(run.currentQuestion, -100);
    QuestionSlots sorted = run.questionSchedule;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < kQuestionCount; ++k)
        EXPECT_EQ(sorted[k], k) << "the order is drawn although the page could not be written";
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});

    // The user removes the cause: the whole test then gives a valid code.
    ASSERT_TRUE(QDir(directory()).rmdir(QStringLiteral("tester.html")));
    click(app().entryWindow(), "Button1");
    // One press more than there are questions: the first press starts the test.
    for (int press = 0; press < kQuestionCount + 1; ++press)
        click(app().testWindow(), "next");
    EXPECT_EQ(errors.messages.size(), 1) << "no error once the cause is gone";
    // The code holds three characters per question, and the first two of each group are the
    // question's code. There are kQuestionCount groups, so a set equal to all kQuestionCount codes
    // means each question appears exactly once.
    ASSERT_EQ(run.resultCode.size(), 3u * kQuestionCount);
    std::set<std::string> codes;
    for (std::size_t g = 0; g < run.resultCode.size(); g += 3)
        codes.insert(run.resultCode.substr(g, 2));
    std::set<std::string> allCodes;
    for (int k = 0; k < kQuestionCount; ++k)
        allCodes.insert(questionCode(k));
    EXPECT_EQ(codes, allCodes) << "every question once";
}

// Three write-and-show rounds inside one event cause no load. The next settle loads once and shows
// only the last text, "third".
TEST_F(UiFixture, ThePageViewLoadsOnceAfterTheEventAndRereadsTheFile) {
    startApp();
    auto* view = app().testWindow().findChild<PageView*>("test");
    settle();
    const int loads = view->loadCount();
    PageFile file;
    file.setDisplay(view);
    ReportPage page(file);
    for (const char* text : {"first", "second", "third"}) {
        page.clearPage();
        page.addPageLine(text);
        page.writePage();
        page.showPage("Страница");
    }
    EXPECT_EQ(view->loadCount(), loads) << "nothing loads inside the event";
    settle();
    EXPECT_EQ(view->loadCount(), loads + 1);
    EXPECT_EQ(view->toPlainText().trimmed(), QStringLiteral("third"));

    // The same address again shows the file's newer content, decoded as Windows-1251.
    page.clearPage();
    // The bytes above 0x7F are written as they are. The view must decode them as Windows-1251, and
    // the break between the two lines must become a space.
    page.addPageLine("<b>\xC2\xEE\xEF\xF0\xEE\xF1</b>");
    page.addPageLine("\xA8\xEB\xEA\xE0");
    page.writePage();
    page.showPage("Страница");
    settle();
    EXPECT_EQ(view->toPlainText().trimmed(), QStringLiteral("Вопрос Ёлка"))
        << "a line break in the file is white space";
    EXPECT_EQ(view->shownFile(), std::filesystem::path(pagePath().toStdString()));
}

// With the setting off, Ctrl+Shift+G leaves the entry window alone, and Ctrl+Shift+L reveals none
// of the login controls.
TEST_F(UiFixture, CuratorShortcutsNeedTheSetting) {
    for (const bool curatorTools : {false, true}) {
        ProgramSetup setup;
        setup.curatorTools = curatorTools;
        startApp(setup);
        activate(app().entryWindow());
        QTest::keyClick(&app().entryWindow(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(visibleWindows(), curatorTools ? QStringList{"Form3"} : QStringList{"conf"});

        app().generatorWindow().hide();
        app().entryWindow().hide();
        app().testWindow().show();
        activate(app().testWindow());
        QTest::keyClick(&app().testWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        for (const char* name : {"Label1", "Edit2", "Label2", "Edit3", "Button3"})
            EXPECT_EQ(control(app().testWindow(), name)->isVisible(), curatorTools) << name;
    }
}

TEST_F(UiFixture, ThePageViewReadsOnlyARegularFile) {
    // A page file that leads to an endless device shows as a blank page
    // instead of being read without end.
    startApp();
    QFile::remove(pagePath());
    // With the page path linked to a device, writing goes into the device, and the view must show
    // a blank page instead of reading the device without end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), pagePath()));
    auto* view = app().testWindow().findChild<PageView*>("test");
    settle();
    PageFile file;
    file.setDisplay(view);
    ReportPage page(file);
    page.addPageLine("shown nowhere");
    page.writePage();
    page.showPage("Страница");
    settle();
    EXPECT_TRUE(view->toPlainText().trimmed().isEmpty());
}
