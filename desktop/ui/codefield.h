// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// A field for a result code, pasted in or copied out whole: it takes a text
// of any length, so a paste is never cut, and it selects all of its text when
// it takes the focus, by a click or by the keyboard, so that a paste or the
// first key typed replaces what stood there ("Сюда ввести код", or the code
// of the test just taken) instead of joining it. A drag that selects part of
// the text keeps that selection; a later click places the cursor as usual.
class CodeField : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeField(const QString& text, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The click that gave the focus selects all once it is over: its press
    // has placed the cursor by then.
    bool selectOnRelease_ = false;
};
