// SPDX-License-Identifier: MIT
#include "regionalsettings.h"

#include "ui/textconv.h"

#include <QLocale>

char userDecimalSeparator() {
    const std::string separator = toCp1251(QLocale::system().decimalPoint(), '\0');
    return separator.size() == 1 && separator[0] != '\0' ? separator[0] : ',';
}
