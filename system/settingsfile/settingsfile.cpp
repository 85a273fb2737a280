// SPDX-License-Identifier: MIT
#include "settingsfile.h"

#include "system/settingsfile/settingswrite_system.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace settingsfile {

// Fallbacks off, so contains and value look only at this one file.
std::unique_ptr<QSettings> open(Scope scope) {
    auto settings = std::make_unique<QSettings>(
        QSettings::IniFormat, scope == Scope::User ? QSettings::UserScope : QSettings::SystemScope,
        kOrganization, kApplication);
    settings->setFallbacksEnabled(false);
    return settings;
}

std::unique_ptr<QSettings> openFile(const QString& path) {
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// A QSettings of the scope is built only to ask for its path.
QString fileName(Scope scope) {
    return open(scope)->fileName();
}

// Both files are read through QSettings in INI format, as the program reads them, so the
// comparison sees what the program would see and not the raw bytes.
bool readsAsEdited(const std::filesystem::path& original, const std::filesystem::path& edited,
                   const QMap<QString, QString>& set) {
    const QSettings before(QFileInfo(original).filePath(), QSettings::IniFormat);
    const QSettings after(QFileInfo(edited).filePath(), QSettings::IniFormat);
    // Keys match as QSettings matches them here: in any case on Windows.
    const Qt::CaseSensitivity keyCase =
        settingswrite::iniStyle().keysIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A linear scan of `set` under the platform's key case, so with case ignored, "mastercode" in
    // a file counts as the set key MasterCode.
    const auto isSet = [&](const QString& key) {
        for (auto setting = set.begin(); setting != set.end(); ++setting) {
            if (key.compare(setting.key(), keyCase) == 0)
                return true;
        }
        return false;
    };
    // Each set key must read back as exactly its string in the edited file.
    for (auto setting = set.begin(); setting != set.end(); ++setting) {
        if (after.value(setting.key()) != QVariant(setting.value()))
            return false;
    }
    // Every other key as it was, one that QSettings lists but cannot look up
    // (a key that ends in "/", say) too.
    const auto others = [&](QStringList keys) {
        // Set keys are dropped and the rest sorted, so the order of keys in the file does not
        // matter: before [A, MasterCode, B] and after [B, A, MasterCode] with MasterCode set both
        // give [A, B].
        keys.removeIf(isSet);
        keys.sort();
        return keys;
    };
    const QStringList kept = others(before.allKeys());
    if (kept != others(after.allKeys()))
        return false;
    // The contains check catches a key that is listed but cannot be looked up.
    for (const QString& key : kept) {
        if (after.contains(key) != before.contains(key) || after.value(key) != before.value(key))
            return false;
    }
    return true;
}

} // namespace settingsfile
