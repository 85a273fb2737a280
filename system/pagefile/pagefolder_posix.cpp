// SPDX-License-Identifier: MIT
// The page's folder on a POSIX system: any current directory the user may not
// write gives way to the user's own runtime or cache folder.
#include "pagefolder.h"
#include "pagefolder_system.h"

#include "system/pagefile/pagefile.h"
#include "system/pagefile/sharedfolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A folder itself, not a link to one, that the user owns.
bool isTheUsersFolder(const std::string& folder, struct stat& status) {
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

namespace pagefolder {

bool currentGivesWay(const std::filesystem::path&) {
    return true;
}

// Asked for the effective user, as the creation of the page is. Only a plain
// no counts: a folder that cannot be asked about (a path too long to name,
// say) is tried as it is.
bool isWritable(const std::filesystem::path& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    return errno != EACCES && errno != EROFS && errno != EPERM;
}

bool holdsAnotherUsersPage(const std::filesystem::path& folder) {
    struct stat page {};
    struct stat holder {};
    if (::fstatat(AT_FDCWD, (folder / PageFile::kFileName).c_str(), &page, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        ::fstatat(AT_FDCWD, folder.c_str(), &holder, 0) != 0)
        return false;
    const bool device = S_ISCHR(page.st_mode) || S_ISBLK(page.st_mode);
    return !device && page.st_uid != ::geteuid() &&
           sharedfolder::othersMayMakeNames(holder.st_uid, holder.st_mode, ::geteuid());
}

std::filesystem::path usersOwnFolder() {
    UserFolders folders;
    folders.runtimeDirectory = environment("XDG_RUNTIME_DIR");
    folders.cacheHome = environment("XDG_CACHE_HOME");
    folders.home = environment("HOME");
    struct stat status {};
    folders.runtimeDirectoryIsPrivate = !folders.runtimeDirectory.empty() &&
                                        isTheUsersFolder(folders.runtimeDirectory, status) &&
                                        (status.st_mode & 07777) == 0700;
    const std::filesystem::path folder = usersOwnFolderOf(folders);
    if (folder.empty())
        return {};
    // A fresh account may have no cache folder yet.
    ::mkdir(folder.parent_path().c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    if (!isTheUsersFolder(folder.native(), status))
        return {};
    return folder;
}

} // namespace pagefolder
