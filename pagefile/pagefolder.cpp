// SPDX-License-Identifier: MIT
#include "pagefolder.h"

#include "pagefile/pagefolder_system.h"

#include <system_error>

namespace pagefolder {

std::filesystem::path choose(const std::filesystem::path& current, bool currentIsProgramFolder,
                             bool currentIsWritable, const std::filesystem::path& profile) {
    // The profile is taken only when all three hold; one failing, such as a writable program
    // folder, keeps current.
    if (currentIsProgramFolder && !currentIsWritable && !profile.empty())
        return profile;
    return current;
}

std::optional<std::filesystem::path> startUpFolder() {
    const std::filesystem::path program = programFolder();
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // An empty program folder, as the POSIX form always gives, or an unreadable current directory
    // leaves no choice to make.
    if (program.empty() || error)
        return std::nullopt;
    // The same folder however it is spelt: case, short names, a link.
    const bool isProgramFolder = std::filesystem::equivalent(current, program, error) && !error;
    // isWritable is asked only about the program folder; any other current directory, or one whose
    // comparison failed, counts as writable.
    const std::filesystem::path chosen =
        choose(current, isProgramFolder, !isProgramFolder || isWritable(current), profileFolder());
    if (chosen == current)
        return std::nullopt;
    return chosen;
}

} // namespace pagefolder
