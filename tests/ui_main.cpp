// SPDX-License-Identifier: MIT
#include "desktop/ui/errorreporter.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The windows are driven headless; a message box must never wait for a click.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ErrorReporter::setSink([](const QString& text) {
        ADD_FAILURE() << "unexpected error box: " << text.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
