// SPDX-License-Identifier: MIT
#include "deploymentsettings.h"

#include "rules/common/switchvalue.h"
#include "system/console/consoletext.h"
#include "system/secrets/secrethash.h"
#include "system/settingsfile/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>

namespace {

// The two files a deployment writes, the user's and the system's, each alone.
// The system's file is read only when the machine's own accounts (or this
// user) own it and its folder; their owners are read before it is, and a file
// that is not there then is not read at all.
class SettingsFiles {
public:
    explicit SettingsFiles(const OwnerReader& ownerOf)
        : user_(settingsfile::open(settingsfile::Scope::User)) {
        const QString fileName = settingsfile::fileName(settingsfile::Scope::System);
        const QFileInfo file(fileName);
        const sharedsettings::ReadVerdict verdict = sharedsettings::readVerdict(
            QDir::toNativeSeparators(file.absolutePath()).toStdString(),
            ownerOf(file.filesystemAbsolutePath()),
            QDir::toNativeSeparators(fileName).toStdString(),
            ownerOf(file.filesystemAbsoluteFilePath()), sharedsettings::processAccount());
        if (!verdict.line.empty())
            consoletext::write(consoletext::Stream::Error, "kervistest: " + verdict.line + "\n");
        if (verdict.read)
            system_ = settingsfile::open(settingsfile::Scope::System);
    }

    // The file that holds `key`, the user's before the system's; null when
    // neither does.
    const QSettings* holding(const QString& key) const {
        if (user_->contains(key))
            return user_.get();
        if (system_ && system_->contains(key))
            return system_.get();
        return nullptr;
    }

private:
    std::unique_ptr<QSettings> user_;
    std::unique_ptr<QSettings> system_;
};

// Only a word that plainly means on turns the curator tools on. Anything else
// turns them off, and a value that means neither is named on standard error,
// so an administrator who wrote "disabled" finds out why nothing changed.
bool curatorToolsOn(const SettingsFiles& files) {
    const QSettings* file = files.holding(settingsfile::kCuratorTools);
    if (file == nullptr)
        return false;
    const QVariant value = file->value(settingsfile::kCuratorTools);
    // An INI value with a comma reads as a list.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    const QByteArray utf8 = text.toUtf8();
    const std::optional<bool> on = switchValue(std::string_view(utf8.constData(), utf8.size()));
    if (on)
        return *on;
    consoletext::write(consoletext::Stream::Error,
                       "kervistest: " + QDir::toNativeSeparators(file->fileName()).toStdString() +
                           ": " + settingsfile::kCuratorTools.toStdString() + "=" +
                           utf8.toStdString() +
                           " не значит ни да, ни нет (true, 1, yes, on или false, 0, no, off); "
                           "инструменты куратора выключены\n");
    return false;
}

// A secret's hash string as the file holds it. Without quotes, as a hand edit
// or a configuration tool leaves it, QSettings reads the Argon2id string
// "$argon2id$v=19$m=65536,t=2,p=1$..." as a list split at its commas; they are
// put back. QSettings drops only blanks beside a comma, which a hash string
// never has, so the text comes back as written. A value the check can never
// take is named on standard error, without the value: it may be a secret
// written in plain text.
std::string secretHash(const SettingsFiles& files, const QString& key) {
    const QSettings* file = files.holding(key);
    if (file == nullptr)
        return {};
    const QVariant value = file->value(key);
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    const std::string hash = text.toStdString();
    const std::optional<Argon2idCost> cost = argon2idCost(hash);
    if (!hash.empty() && !(cost && isWrittenCost(*cost)))
        consoletext::write(
            consoletext::Stream::Error,
            "kervistest: " + QDir::toNativeSeparators(file->fileName()).toStdString() + ": " +
                key.toStdString() +
                " не хеш Argon2id, который пишет kervistest-settings; этот секрет "
                "не принимается (запишите его командой kervistest-settings)\n");
    return hash;
}

} // namespace

DeploymentSettings readDeploymentSettings(const OwnerReader& ownerOf) {
    // The user's file stands over the system's key by key.
    const SettingsFiles files(ownerOf);
    DeploymentSettings settings;
    settings.curatorTools = curatorToolsOn(files);
    settings.accessPrefixA = secretHash(files, settingsfile::kAccessPrefixA);
    settings.accessPrefixB = secretHash(files, settingsfile::kAccessPrefixB);
    settings.masterCode = secretHash(files, settingsfile::kMasterCode);
    return settings;
}
