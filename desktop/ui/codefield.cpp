// SPDX-License-Identifier: MIT
#include "codefield.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <limits>

CodeField::CodeField(const QString& text, QWidget* parent) : QLineEdit(parent) {
    // Qt's default of 32,767 characters would cut a longer paste without a word.
    setMaxLength(std::numeric_limits<int>::max());
    setText(text);
}

void CodeField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        selectOnRelease_ = true;
    else
        selectAll();
}

void CodeField::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_ && !hasSelectedText())
        selectAll();
    selectOnRelease_ = false;
}
