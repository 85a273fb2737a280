// SPDX-License-Identifier: MIT
// Inputs the fuzz targets found faults with, replayed where the user meets
// them.
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/generatorwindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "uifixture.h"

#include <QLabel>
#include <QLineEdit>

// A pasted code can hold a NUL character. As a wrong group's answer character
// it must give the whole conversion message, not one cut off at the NUL ("'").
TEST_F(UiFixture, ANulAnswerCharacterGivesTheWholeConversionMessage) {
    startApp();
    openCodeFieldFromGenerator();
    const QString nul(QChar(u'\0'));
    auto* edit1 = control<QLineEdit>(app().testWindow(), "Edit1");
    edit1->setText(QString::fromStdString(questionCode(0) + "1" + questionCode(1)) + nul + nul +
                   nul);
    {
        ErrorRecorder errors;
        click(app().testWindow(), "copy");
        EXPECT_EQ(errors.messages, QStringList{QStringLiteral("'") + nul +
                                               QStringLiteral("' is not a valid integer value.")});
    }
    EXPECT_EQ(control<QLabel>(app().testWindow(), "time")->text(), QStringLiteral("1"));
    EXPECT_EQ(pageFile(), QByteArray()) << "the failing group was the first wrong one";
}
