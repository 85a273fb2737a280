#include "app/commandline.h"
#include "app/deploymentsettings.h"
#include "app/designlayout.h"
#include "app/kervistestapp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = handleCommandLine(argc, argv))
        return *status;
    QApplication application(argc, argv);
    // The title "Kervistest" names the error box and, through the desktop entry
    // and the window class, the task-bar button; the window captions stay as
    // they are.
    QApplication::setApplicationName(QStringLiteral("Kervistest"));
    QApplication::setOrganizationName(QStringLiteral("Kervistest"));
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kervistest.Kervistest"));
    // Every window uses the one font: no other font is loaded at start-up.
    QApplication::setFont(designlayout::windowFont());

    Form1Setup setup;
    setup.settings = readDeploymentSettings();
    setup.decimalSeparator = userDecimalSeparator();
    KervistestApp windows(std::move(setup), [] { QCoreApplication::quit(); });
    QApplication::exec();
    return 0;
}
