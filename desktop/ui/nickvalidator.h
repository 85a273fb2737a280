// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

// Keeps characters without a Windows-1251 code out of the nick field: such a
// character could not enter the access number, so a typed or pasted text that
// holds one is refused whole and the field stays as it was.
class NickValidator : public QValidator {
    Q_OBJECT
public:
    explicit NickValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};
