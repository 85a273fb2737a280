// SPDX-License-Identifier: MIT
#include "nickvalidator.h"

#include "desktop/ui/textconv.h"

// Invalid, not Intermediate, makes the field refuse the whole edit and keep its previous text.
QValidator::State NickValidator::validate(QString& input, int& /*position*/) const {
    return isCp1251Text(input) ? Acceptable : Invalid;
}
