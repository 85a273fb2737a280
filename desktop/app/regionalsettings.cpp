// SPDX-License-Identifier: MIT
#include "regionalsettings.h"

#include "desktop/ui/textconv.h"
#include "rules/common/typedtext.h"

#include <QLocale>

char userDecimalSeparator() {
    // Converts the system locale's decimal point to typed text, then to one character.
    return typedtext::decimalSeparatorOf(typedText(QLocale::system().decimalPoint()));
}
