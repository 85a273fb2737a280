// SPDX-License-Identifier: MIT
#include "settingsrequest.h"

// Turns the arguments into a request: help or version counts only as the sole argument; otherwise
// each argument must be --system or --file with a non-empty path, at most one of them, and
// anything else yields nothing. No arguments give a Write request.
std::optional<SettingsRequest> settingsRequest(const QStringList& arguments) {
    SettingsRequest request;
    const auto alone = [&](const char* longName, const char* shortName) {
        return arguments.size() == 1 && (arguments[0] == QLatin1String(longName) ||
                                         arguments[0] == QLatin1String(shortName));
    };
    if (alone("--help", "-h")) {
        request.kind = SettingsRequest::Kind::Help;
        return request;
    }
    if (alone("--version", "-v")) {
        request.kind = SettingsRequest::Kind::Version;
        return request;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Checking both fields refuses a repeated option and the two together.
        if (argument == QLatin1String("--system") && !request.system && !request.file) {
            request.system = true;
        } else if (argument == QLatin1String("--file") && i + 1 < arguments.size() &&
                   !arguments[i + 1].isEmpty() && !request.system && !request.file) {
            // ++i consumes the path, so "--file --system" takes "--system" as the path.
            request.file = arguments[++i];
        } else {
            return std::nullopt;
        }
    }
    return request;
}
