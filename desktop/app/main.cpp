// SPDX-License-Identifier: MIT
#include "desktop/app/commandline.h"
#include "desktop/app/platformstart.h"
#include "desktop/app/regionalsettings.h"
#include "desktop/app/windowflow.h"
#include "desktop/ui/designlayout.h"
#include "system/pagefile/filesizesignal.h"
#include "system/pagefile/pagefolder.h"
#include "system/secrets/curatorsecrets.h"
#include "system/settingsfile/deploymentsettings.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before the first write of any kind, the answer to --version included: a
    // write past a file-size limit fails instead of ending the program.
    filesizesignal::ignore();
    if (const std::optional<int> status = handleCommandLine(argc, argv))
        return *status;
    // No display ends the program with one line, not with Qt's abort.
    PlatformStart platformStart;
    QApplication application(argc, argv);
    platformStart.done();
    // The title "Kervistest" names the error box and, through the desktop entry
    // and the window class, the task-bar button; the window captions stay as
    // they are.
    QApplication::setApplicationName(QStringLiteral("Kervistest"));
    QApplication::setOrganizationName(QStringLiteral("Kervistest"));
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kervistest.Kervistest"));
    // Every window uses the one font: no other font is loaded at start-up.
    QApplication::setFont(designlayout::windowFont());

    const DeploymentSettings settings = readDeploymentSettings();
    ProgramSetup setup;
    setup.curatorTools = settings.curatorTools;
    setup.curatorSecrets = std::make_shared<CuratorSecrets>(
        settings.accessPrefixA, settings.accessPrefixB, settings.masterCode);
    setup.decimalSeparator = userDecimalSeparator();
    setup.pageFolder = pagefolder::startUpFolder();
    WindowFlow windows(std::move(setup), [] { QCoreApplication::quit(); });
    QApplication::exec();
    return 0;
}
