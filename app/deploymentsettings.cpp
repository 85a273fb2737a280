#include "deploymentsettings.h"

#include <QSettings>

DeploymentSettings readDeploymentSettings() {
    // The user scope falls back to the system scope key by key.
    const QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kervistest"),
                         QStringLiteral("kervistest"));
    DeploymentSettings settings;
    settings.CuratorTools = file.value(QStringLiteral("CuratorTools"), false).toBool();
    settings.AccessPrefixA = file.value(QStringLiteral("AccessPrefixA")).toString().toStdString();
    settings.AccessPrefixB = file.value(QStringLiteral("AccessPrefixB")).toString().toStdString();
    settings.MasterCode = file.value(QStringLiteral("MasterCode")).toString().toStdString();
    return settings;
}
