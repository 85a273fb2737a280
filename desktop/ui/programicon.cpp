// SPDX-License-Identifier: MIT
#include "desktop/ui/programicon.h"

#include <QApplication>
#include <QIcon>
#include <QSize>
#include <QString>

void useProgramIcon() {
    if (!QApplication::windowIcon().isNull())
        return;
    // Only the sizes a window manager asks for are embedded.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/kervistest-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
