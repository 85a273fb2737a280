// SPDX-License-Identifier: MIT
#include "deploymentsettings.h"

#include "common/switchvalue.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <cstdio>

namespace {

const QString kOrganization = QStringLiteral("Kervistest");
const QString kApplication = QStringLiteral("kervistest");

// The two files a deployment writes, the user's and the system's, each alone:
// QSettings would otherwise fall back from either to the organisation's
// Kervistest.ini beside it, a file no one writes on purpose, and any user may
// create C:\ProgramData\Kervistest.ini.
class SettingsFiles {
public:
    SettingsFiles()
        : user_(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication),
          system_(QSettings::IniFormat, QSettings::SystemScope, kOrganization, kApplication) {
        user_.setFallbacksEnabled(false);
        system_.setFallbacksEnabled(false);
    }

    // The file that holds `key`, the user's before the system's; null when
    // neither does.
    const QSettings* holding(const QString& key) const {
        if (user_.contains(key))
            return &user_;
        if (system_.contains(key))
            return &system_;
        return nullptr;
    }

    QVariant value(const QString& key) const {
        const QSettings* file = holding(key);
        return file != nullptr ? file->value(key) : QVariant();
    }

private:
    QSettings user_;
    QSettings system_;
};

// Only a word that plainly means on turns the curator tools on. Anything else
// turns them off, and a value that means neither is named on standard error,
// so an administrator who wrote "disabled" finds out why nothing changed.
bool curatorToolsOn(const SettingsFiles& files) {
    const QString key = QStringLiteral("CuratorTools");
    const QSettings* file = files.holding(key);
    if (file == nullptr)
        return false;
    const QVariant value = file->value(key);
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
                 file->fileName().toLocal8Bit().constData(), utf8.constData());
    return false;
}

} // namespace

DeploymentSettings readDeploymentSettings() {
    // The user's file stands over the system's key by key.
    const SettingsFiles files;
    DeploymentSettings settings;
    settings.curatorTools = curatorToolsOn(files);
    settings.accessPrefixA = files.value(QStringLiteral("AccessPrefixA")).toString().toStdString();
    settings.accessPrefixB = files.value(QStringLiteral("AccessPrefixB")).toString().toStdString();
    settings.masterCode = files.value(QStringLiteral("MasterCode")).toString().toStdString();
    return settings;
}
