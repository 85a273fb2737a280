// SPDX-License-Identifier: MIT
#pragma once

#include <QMap>
#include <QString>

#include <filesystem>
#include <memory>

class QSettings;

// The settings files of a deployment, as the program reads them and the
// settings command writes them: the INI files of organisation "Kervistest",
// application "kervistest", the user's and the system's, and the four keys
// they hold.
namespace settingsfile {

inline const QString kOrganization = QStringLiteral("Kervistest");
inline const QString kApplication = QStringLiteral("kervistest");

// Whether the curator side's shortcuts are offered (a switch's word).
inline const QString kCuratorTools = QStringLiteral("CuratorTools");
// The Argon2id hash strings of the curator check's secrets.
inline const QString kAccessPrefixA = QStringLiteral("AccessPrefixA");
inline const QString kAccessPrefixB = QStringLiteral("AccessPrefixB");
inline const QString kMasterCode = QStringLiteral("MasterCode");

enum class Scope {
    // The user's own file, which stands over the system's key by key.
    User,
    // The system's file, which every user's program reads.
    System,
};

// The file of `scope` alone: QSettings would otherwise fall back from either
// to the organisation's Kervistest.ini beside it, a file no one writes on
// purpose, and any user may create C:\ProgramData\Kervistest.ini.
std::unique_ptr<QSettings> open(Scope scope);

// Another file of the same format, as the settings command's --file names it.
std::unique_ptr<QSettings> openFile(const QString& path);

// The path of the file of `scope`.
QString fileName(Scope scope);

// Whether the INI file `edited` reads, as the program reads a settings file,
// as the INI file `original` with the keys of `set` given their values: each
// of those keys with exactly its value, every other key with the value it had
// in `original`, and no key more.
bool readsAsEdited(const std::filesystem::path& original, const std::filesystem::path& edited,
                   const QMap<QString, QString>& set);

} // namespace settingsfile
