// SPDX-License-Identifier: MIT
#include "regionalsettings.h"

#include "common/typedtext.h"
#include "ui/textconv.h"

#include <QLocale>

// Reads the system locale on each call; main reads it once, before the windows exist.
char userDecimalSeparator() {
    return typedtext::decimalSeparatorOf(typedText(QLocale::system().decimalPoint()));
}
