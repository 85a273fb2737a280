// SPDX-License-Identifier: MIT
#include "deploymentsettings.h"

#include "common/switchvalue.h"

#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace {

const QString kOrganization = QStringLiteral("Kervistest");
const QString kApplication = QStringLiteral("kervistest");

// The file a key's value comes from, in the order QSettings falls back: the
// user's files before the system's, the application's before the
// organisation's.
QString fileHolding(const QString& key) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        for (const QString& application : {kApplication, QString()}) {
            QSettings file(QSettings::IniFormat, scope, kOrganization, application);
            file.setFallbacksEnabled(false);
            if (file.contains(key))
                return file.fileName();
        }
    }
    return {};
}

// Only a word that plainly means on turns the curator tools on. Anything else
// turns them off, and a value that means neither is named on standard error,
// so an administrator who wrote "disabled" finds out why nothing changed.
bool curatorToolsOn(const QSettings& file) {
    const QString key = QStringLiteral("CuratorTools");
    const QVariant value = file.value(key);
    // An INI value with a comma reads as a list.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    const QByteArray utf8 = text.toUtf8();
    const std::optional<bool> on = switchValue(std::string_view(utf8.constData(), utf8.size()));
    if (on)
        return *on;
    std::fprintf(stderr,
                 "kervistest: %s: CuratorTools=%s не значит ни да, ни нет (true, 1, yes, on или "
                 "false, 0, no, off); инструменты куратора выключены\n",
                 fileHolding(key).toLocal8Bit().constData(), utf8.constData());
    return false;
}

} // namespace

DeploymentSettings readDeploymentSettings() {
    // The user scope falls back to the system scope key by key.
    const QSettings file(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
    DeploymentSettings settings;
    settings.curatorTools = curatorToolsOn(file);
    settings.accessPrefixA = file.value(QStringLiteral("AccessPrefixA")).toString().toStdString();
    settings.accessPrefixB = file.value(QStringLiteral("AccessPrefixB")).toString().toStdString();
    settings.masterCode = file.value(QStringLiteral("MasterCode")).toString().toStdString();
    return settings;
}
