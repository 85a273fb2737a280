// SPDX-License-Identifier: MIT
// The table of pasted codes through the desktop's test window, as a curator
// pastes a code into its field: the count the score label shows, the error
// box and the page the view loads; and a paste by the clipboard, which
// replaces the field's text whole, however long.
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "pastedcodes.h"
#include "rules/page/pagetext.h"
#include "uifixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

namespace {

QString fieldText(const std::u16string& units) {
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

// The text a page shows, as the view renders the page file.
QString shownText(const std::vector<std::string>& lines) {
    QTextDocument document;
    document.setHtml(QString::fromStdString(pageHtml(pageFileBytes(lines))));
    return document.toPlainText();
}

class PastedCodeWindow : public UiFixture, public ::testing::WithParamInterface<PastedCode> {
protected:
    // The test window as "Тест" of the generator opens it: the code field
    // shown with its text "Сюда ввести код".
    void openCodeField() {
        startApp();
        openCodeFieldFromGenerator();
    }
    QLineEdit* field() { return control<QLineEdit>(app().testWindow(), "Edit1"); }
    PageView* view() { return control<PageView>(app().testWindow(), "test"); }

    // The analysis of what the field holds now, with what the window shows
    // for it checked against `code`.
    void expectShown(const PastedCode& code) {
        ErrorRecorder errors;
        click(app().testWindow(), "copy");
        settle();
        EXPECT_EQ(control<QLabel>(app().testWindow(), "time")->text(), QString::number(code.count));
        EXPECT_EQ(errors.messages, code.error.empty()
                                       ? QStringList()
                                       : QStringList{QString::fromStdString(code.error)});
        EXPECT_EQ(pageFile(), QByteArray::fromStdString(pageFileBytes(code.page)));
        EXPECT_EQ(view()->toPlainText(), shownText(code.page));
        EXPECT_EQ(view()->accessibleName(), QStringLiteral("Результат"));
    }
};

TEST_P(PastedCodeWindow, ShowsTheTablesCountErrorAndPage) {
    openCodeField();
    const QString text = fieldText(GetParam().input);
    field()->setText(text);
    ASSERT_EQ(field()->text().size(), text.size()) << "the field keeps the whole text";
    expectShown(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, PastedCodeWindow, ::testing::ValuesIn(pastedCodes()),
                         [](const ::testing::TestParamInfo<PastedCode>& info) {
                             return testNameOf(info.param);
                         });

const PastedCode& tableCase(const std::string& name) {
    for (const PastedCode& code : pastedCodes()) {
        if (code.name == name)
            return code;
    }
    throw std::logic_error("no case " + name);
}

// A curator clicks into the field, which holds "Сюда ввести код", and pastes:
// the paste replaces the text, whatever its length.
TEST_F(PastedCodeWindow, AClickIntoTheFieldAndAPasteReplaceItsText) {
    for (const char* name : {"a whole wrong code", "a megabyte of spaces before a code"}) {
        SCOPED_TRACE(name);
        const PastedCode& code = tableCase(name);
        openCodeField();
        ASSERT_EQ(field()->text(), QStringLiteral("Сюда ввести код"));
        QGuiApplication::clipboard()->setText(fieldText(code.input));
        QTest::mouseClick(field(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        EXPECT_TRUE(field()->hasFocus());
        EXPECT_EQ(field()->selectedText(), QStringLiteral("Сюда ввести код"));
        QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field()->text(), fieldText(code.input));
        expectShown(code);
    }
}

TEST_F(PastedCodeWindow, TheFocusByTheKeyboardSelectsTheWholeTextToo) {
    openCodeField();
    app().testWindow().activateWindow();
    field()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field()->selectedText(), field()->text());
    QTest::keyClicks(field(), "101");
    EXPECT_EQ(field()->text(), QStringLiteral("101")) << "typing replaces the text";
    // Once in the field, a click places the cursor as usual.
    QTest::mouseClick(field(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    EXPECT_FALSE(field()->hasSelectedText());
}

} // namespace
