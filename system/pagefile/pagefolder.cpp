// SPDX-License-Identifier: MIT
#include "pagefolder.h"

#include "rules/common/kervistesterror.h"
#include "system/console/consoletext.h"
#include "system/pagefile/pagefile_system.h"
#include "system/pagefile/pagefolder_system.h"

#include <system_error>

namespace pagefolder {

Move whyMove(bool givesWay, bool isWritable, bool holdsAnotherUsersPage) {
    if (holdsAnotherUsersPage)
        return Move::AnotherUsersPage;
    if (givesWay && !isWritable)
        return Move::FolderNotWritable;
    return Move::Stay;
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

std::string movedPageLine(Move why, const std::string& current, const std::string& chosen) {
    const std::string reason = why == Move::AnotherUsersPage
                                   ? "tester.html в этой папке принадлежит другому пользователю"
                                   : "папка недоступна для записи";
    return "kervistest: " + current + ": " + reason + "; tester.html будет в " + chosen + "\n";
}

std::string movedPageNote(Move why, const std::string& current, const std::string& chosenFile) {
    const std::string reason =
        why == Move::AnotherUsersPage
            ? "в папке " + current + " уже есть tester.html другого пользователя"
            : "в папку " + current + " нельзя записывать";
    return "Страница теста сохраняется в " + chosenFile + ", потому что " + reason + ".";
}

std::optional<MovedPage> startUpFolder() {
    // Asked of the current directory itself, not of its path, which may be
    // too long to name.
    const std::filesystem::path here(".");
    const bool givesWay = currentGivesWay(here);
    const Move why = whyMove(givesWay, !givesWay || isWritable(here), holdsAnotherUsersPage(here));
    if (why == Move::Stay)
        return std::nullopt;
    // The user's folder is looked for only once the page must go there: on
    // POSIX it is made when missing.
    const std::filesystem::path chosen = usersOwnFolder();
    std::error_code same;
    if (chosen.empty() || std::filesystem::equivalent(chosen, here, same))
        return std::nullopt;
    MovedPage moved;
    try {
        moved.folder = HeldFolder::open(chosen);
    } catch (const KervisError&) {
        // Gone or changed since it was chosen: the current directory it is.
        return std::nullopt;
    }
    const std::filesystem::path named = HeldFolder::currentDirectory().path();
    const std::string current = pagefile::systemPathText(named.empty() ? here : named);
    consoletext::write(consoletext::Stream::Error,
                       movedPageLine(why, current, pagefile::systemPathText(chosen)));
    moved.note =
        movedPageNote(why, current, pagefile::systemPathText(chosen / PageFile::kFileName));
    return moved;
}

} // namespace pagefolder
