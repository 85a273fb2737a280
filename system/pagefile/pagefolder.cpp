// SPDX-License-Identifier: MIT
#include "pagefolder.h"

#include "system/console/consoletext.h"
#include "system/pagefile/pagefile_system.h"
#include "system/pagefile/pagefolder_system.h"

#include <system_error>

namespace pagefolder {

std::filesystem::path choose(const std::filesystem::path& current, bool givesWay,
                             bool currentIsWritable, const std::filesystem::path& usersOwn) {
    if (givesWay && !currentIsWritable && !usersOwn.empty())
        return usersOwn;
    return current;
}

std::filesystem::path usersOwnFolderOf(const UserFolders& folders) {
    // Absolute as POSIX means it, on every system the rule is tested on.
    const auto isAbsolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
    if (isAbsolute(folders.runtimeDirectory) && folders.runtimeDirectoryIsPrivate)
        return std::filesystem::path(folders.runtimeDirectory) / kFolderName;
    if (isAbsolute(folders.cacheHome))
        return std::filesystem::path(folders.cacheHome) / kFolderName;
    if (isAbsolute(folders.home))
        return std::filesystem::path(folders.home) / ".cache" / kFolderName;
    return {};
}

std::string movedPageLine(const std::string& current, const std::string& chosen) {
    return "kervistest: " + current + ": папка недоступна для записи; tester.html будет в " +
           chosen + "\n";
}

std::optional<std::filesystem::path> startUpFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return std::nullopt;
    // The user's folder is looked for only once the page must go there: on
    // POSIX it is made when missing.
    const bool givesWay = currentGivesWay(current);
    if (!givesWay || isWritable(current))
        return std::nullopt;
    const std::filesystem::path chosen = choose(current, givesWay, false, usersOwnFolder());
    if (chosen == current)
        return std::nullopt;
    consoletext::write(consoletext::Stream::Error, movedPageLine(pagefile::systemPathText(current),
                                                                 pagefile::systemPathText(chosen)));
    return chosen;
}

} // namespace pagefolder
