// SPDX-License-Identifier: MIT
#include "settingsfile.h"

#include <QSettings>

namespace settingsfile {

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

QString fileName(Scope scope) {
    return open(scope)->fileName();
}

} // namespace settingsfile
