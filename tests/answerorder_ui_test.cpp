// SPDX-License-Identifier: MIT
// What assistive technology learns of the four answer options: they come in
// the rows the testee sees, top first, and nothing it reads tells which one
// carries the right answer.
#include "desktop/ui/textconv.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/testwindow.h"
#include "rules/bank/questionbank.h"
#include "rules/testrun/teststep.h"
#include "uifixture.h"

#include "assistivetechnology.h"
#include "scriptedrandom.h"
#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

// Every arrangement of the four options over the four rows, each drawn with
// no redraw: rows[j] is the row of option j + 1.
std::vector<AnswerRows> everyArrangement() {
    std::vector<AnswerRows> arrangements;
    AnswerRows rows{0, 1, 2, 3};
    do
        arrangements.push_back(rows);
    while (std::next_permutation(rows.begin(), rows.end()));
    return arrangements;
}

class AnswerOrderFixture : public UiFixture {
protected:
    // A test whose order shows bank question s at step s, each press placing
    // the options as the next of `arrangements`.
    void enterTest(const std::vector<AnswerRows>& arrangements) {
        std::vector<int> draws(kQuestionCount);
        std::iota(draws.begin(), draws.end(), 0);
        for (const AnswerRows& rows : arrangements)
            draws.insert(draws.end(), rows.begin(), rows.end());
        random_ = ScriptedRandom(draws);
        ProgramSetup setup;
        setup.random = &random_;
        startApp(setup);
        click(app().entryWindow(), "Button1");
        settle();
    }
    TestWindow& testWindow() { return app().testWindow(); }
    QRadioButton* option(int number) {
        return control<QRadioButton>(testWindow(), ("q" + std::to_string(number)).c_str());
    }

    // The options as assistive technology walks the window: in the order of
    // its accessible children, each with its index there.
    struct Read {
        QRadioButton* option;
        int index;
    };
    std::vector<Read> optionsAsRead() {
        std::vector<Read> read;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&testWindow());
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child && child->role() == QAccessible::RadioButton && !child->state().invisible)
                read.push_back({qobject_cast<QRadioButton*>(child->object()), i});
        }
        return read;
    }

private:
    ScriptedRandom random_;
};

TEST_F(AnswerOrderFixture, TheOptionsAreReadTopRowFirstInEveryArrangement) {
    const std::vector<AnswerRows> arrangements = everyArrangement();
    enterTest(arrangements);
    AssistiveTechnology reader;
    // Where among the four options the right answer is read.
    std::array<int, 4> rightAnswerRead{};
    for (std::size_t press = 0; press < arrangements.size(); ++press) {
        SCOPED_TRACE("arrangement " + std::to_string(press));
        reader.events.clear();
        click(testWindow(), "next");
        settle();
        const AnswerRows& rows = arrangements[press];

        const std::vector<Read> read = optionsAsRead();
        ASSERT_EQ(read.size(), 4u);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&testWindow());
        for (int row = 0; row < 4; ++row) {
            QRadioButton* expected = option(optionInRow(rows, row));
            EXPECT_EQ(read[row].option, expected) << "row " << row;
            EXPECT_EQ(read[row].option->y(), 128 + 24 * row);
            EXPECT_EQ(window->indexOfChild(QAccessible::queryAccessibleInterface(expected)),
                      read[row].index);
            if (row > 0) {
                EXPECT_EQ(read[row].index, read[row - 1].index + 1) << "the four stand together";
            }
        }
        rightAnswerRead[rows[0]] += 1;

        // The captions reach assistive technology in the same order, top first.
        std::vector<QObject*> renamed;
        for (const AssistiveTechnology::Event& event : reader.events) {
            if (event.type == QAccessible::NameChanged &&
                qobject_cast<QRadioButton*>(event.object) != nullptr &&
                std::find(renamed.begin(), renamed.end(), event.object) == renamed.end())
                renamed.push_back(event.object);
        }
        std::vector<QObject*> captionedInRows;
        for (int row = 0; row < 4; ++row) {
            QObject* inRow = option(optionInRow(rows, row));
            // A caption that stays the same sends no event.
            if (std::find(renamed.begin(), renamed.end(), inRow) != renamed.end())
                captionedInRows.push_back(inRow);
        }
        EXPECT_EQ(renamed, captionedInRows);

        // Tab goes through them top down, then to `next`.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(option(optionInRow(rows, row))->nextInFocusChain(),
                      option(optionInRow(rows, row + 1)));
        EXPECT_EQ(option(optionInRow(rows, 3))->nextInFocusChain()->objectName(),
                  QStringLiteral("next"));
    }
    // Over the 24 arrangements the right answer is read first, second, third
    // and last equally often.
    EXPECT_EQ(rightAnswerRead, (std::array<int, 4>{6, 6, 6, 6}));
}

TEST_F(AnswerOrderFixture, NothingReadOfAnOptionSetsTheRightOneApart) {
    enterTest(everyArrangement());
    for (int press = 0; press < 4; ++press) {
        click(testWindow(), "next");
        settle();
        const int question = testWindow().runState().currentQuestion;
        for (int number = 1; number <= 4; ++number) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(option(number));
            EXPECT_EQ(read->role(), QAccessible::RadioButton);
            // The caption alone, as on screen; nothing else is said of it.
            EXPECT_EQ(read->text(QAccessible::Name),
                      fromCp1251(QuestionBank::builtIn().answer(question, number)));
            for (const QAccessible::Text kind : {QAccessible::Description, QAccessible::Help,
                                                 QAccessible::Value, QAccessible::Accelerator}) {
                EXPECT_EQ(read->text(kind),
                          QAccessible::queryAccessibleInterface(option(1))->text(kind))
                    << "option " << number << ", text kind " << kind;
            }
            EXPECT_TRUE(read->text(QAccessible::Description).isEmpty());
            EXPECT_EQ(read->state().checked, option(number)->y() == 128)
                << "only the top option is checked";
        }
    }
}

} // namespace
