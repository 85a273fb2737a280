// SPDX-License-Identifier: MIT
// The settings command's write on Windows: a reparse point in the file's place
// followed only when it is the user's own, the folder that holds the file held
// open without sharing its deletion, so that it cannot be renamed or swapped
// meanwhile, and the new file moved over the old one there.
#include "settingswrite_system.h"

#include "rules/common/kervistesterror.h"
#include "system/pagefile/windowsowner.h"
#include "system/windows/windowserror.h"
#include "system/windows/windowshandle.h"
#include "system/windows/windowspath.h"

#include <algorithm>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

namespace settingswrite {

namespace {

using windowshandle::Handle;

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers do not name.
constexpr DWORD kDiskQuotaExceeded = 1295;

// Maps a Windows error code to the kind of failure that reasonText words. A sharing violation
// counts as no access, and a code with no case of its own keeps the system's text; for example,
// ERROR_SHARING_VIOLATION gives NoAccess with an empty text.
Failure failureOf(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return {Failure::Kind::NoSpace, {}};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return {Failure::Kind::NoAccess, {}};
    case ERROR_WRITE_PROTECT:
        return {Failure::Kind::ReadOnly, {}};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
        return {Failure::Kind::NoFolder, {}};
    case ERROR_FILE_TOO_LARGE:
        return {Failure::Kind::TooLarge, {}};
    default:
        return {Failure::Kind::Other, windowsErrorText(error)};
    }
}

// Callers pass GetLastError() right after the call that failed, before any other call can
// overwrite it.
[[noreturn]] void fail(DWORD error) {
    throw KervisError(reasonText(failureOf(error)));
}

// INVALID_HANDLE_VALUE becomes an empty Handle, so callers test with `!handle` and read
// GetLastError() for the reason.
Handle openHandle(const std::filesystem::path& path, DWORD access, DWORD sharing, DWORD disposition,
                  DWORD flags) {
    const HANDLE opened =
        ::CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    return Handle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

// A folder held open: it can be neither renamed nor removed while held.
Handle holdFolder(const std::filesystem::path& folder) {
    // Backup semantics lets CreateFileW open a folder at all, and leaving FILE_SHARE_DELETE out is
    // what keeps others from renaming or removing it.
    return openHandle(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

// False both when nothing is there and when a file is. The constructor tells the two apart by
// calling GetFileAttributesW a second time.
bool isFolder(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Ten characters drawn from the 36 digits, behind a leading dot, so "kervistest.ini" gives a name
// like ".kervistest.ini.new-" plus ten of them. std::size counts the terminating null, hence the
// -1.
std::wstring stagedName(const std::wstring& name) {
    static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::wstring suffix;
    for (int i = 0; i < 10; ++i)
        suffix += kDigits[random() % (std::size(kDigits) - 1)];
    return L"." + name + L".new-" + suffix;
}

} // namespace

settingstext::Style iniStyle() {
    return {true, "\r\n"};
}

struct Place::State {
    // The settings file, the user's own reparse points resolved.
    std::filesystem::path file;
    Found found;
    // The deepest folder that was there, held, and the folders to make in
    // it, outermost first.
    Handle held;
    // Full paths, outermost first, as the constructor found them missing.
    std::vector<std::filesystem::path> missingFolders;
    // Only the folders this place created itself, so the destructor never removes one that someone
    // else made meanwhile.
    std::vector<std::filesystem::path> madeFolders;
    // The innermost made folder, held open so that it cannot be renamed or removed before the
    // commit.
    Handle lastMade;
    // Full paths of the new files not yet renamed into place.
    std::vector<std::filesystem::path> staged;
    bool committed = false;
};

Place::Place(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
    State& state = *state_;
    Found& found = state.found;
    std::error_code error;
    // A relative name is made absolute, so that parent_path() reaches up to a root. If that fails,
    // the name is kept as given.
    state.file = std::filesystem::absolute(file, error);
    if (error)
        state.file = file;
    // No read access is asked for, so the attributes and owner of a file the user cannot read can
    // still be looked at. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target.
    const DWORD lookOnly = READ_CONTROL | FILE_READ_ATTRIBUTES;
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Handle looked = openHandle(state.file, lookOnly, shareAll, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!looked) {
        const DWORD lookError = ::GetLastError();
        if (lookError != ERROR_FILE_NOT_FOUND && lookError != ERROR_PATH_NOT_FOUND) {
            found.kind = Found::Kind::Failed;
            found.failure = failureOf(lookError);
            return;
        }
        // The folders missing on the way, up to one that is there; a file
        // there is no folder to make anything in.
        std::filesystem::path folder = state.file.parent_path();
        // For example, with C:\ProgramData\Kervistest missing, missingFolders becomes
        // [C:\ProgramData\Kervistest] and C:\ProgramData is held. The loop stops at a root, whose
        // parent_path() is itself.
        while (!folder.empty() && !isFolder(folder) && folder != folder.parent_path()) {
            if (::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
                found.kind = Found::Kind::Failed;
                found.failure = failureOf(ERROR_DIRECTORY);
                return;
            }
            // Inserting at the front keeps the outermost folder first, the order in which stage
            // creates them.
            state.missingFolders.insert(state.missingFolders.begin(), folder);
            folder = folder.parent_path();
        }
        state.held = holdFolder(folder);
        if (!state.held) {
            found.kind = Found::Kind::Failed;
            found.failure = failureOf(::GetLastError());
            return;
        }
        found.kind = Found::Kind::Missing;
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    ::GetFileInformationByHandle(looked.get(), &information);
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (!windowsowner::isTheUsersOwn(looked.get())) {
            found.kind = Found::Kind::OthersLink;
            found.name = state.file.filename().u8string();
            return;
        }
        // The user's own link leads to the file that is replaced.
        looked =
            openHandle(state.file, lookOnly, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        const std::filesystem::path target =
            looked ? windowspath::finalPathOf(looked.get()) : std::filesystem::path();
        if (target.empty()) {
            found.kind = Found::Kind::Failed;
            found.failure = failureOf(::GetLastError());
            return;
        }
        state.file = target;
        ::GetFileInformationByHandle(looked.get(), &information);
    }
    // A pipe is a Fifo, and any other type that is not a disk file counts as a Device.
    const DWORD type = ::GetFileType(looked.get());
    if (type == FILE_TYPE_PIPE) {
        found.kind = Found::Kind::Fifo;
        return;
    }
    if (type != FILE_TYPE_DISK) {
        found.kind = Found::Kind::Device;
        return;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        found.kind = Found::Kind::Folder;
        return;
    }
    // The folder of the resolved file is the one held; the file is read with every kind of sharing
    // allowed.
    state.held = holdFolder(state.file.parent_path());
    const Handle reading =
        openHandle(state.file, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!state.held || !reading) {
        found.kind = Found::Kind::Failed;
        found.failure = failureOf(::GetLastError());
        return;
    }
    // Reads in 16 KiB pieces until ReadFile reports zero bytes, which is the end of the file. On
    // an error the bytes read so far are dropped.
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(reading.get(), buffer, sizeof buffer, &got, nullptr)) {
            found.kind = Found::Kind::Failed;
            found.failure = failureOf(::GetLastError());
            found.bytes.clear();
            return;
        }
        if (got == 0)
            break;
        found.bytes.append(buffer, got);
    }
    found.kind = Found::Kind::File;
}

// Each staged file that was not committed is deleted. The innermost folder's handle is closed
// before any folder is removed, since a held folder cannot be removed. Folders go innermost first,
// because RemoveDirectoryW removes only empty ones, and after a commit they stay, since they now
// hold the file.
Place::~Place() {
    State& state = *state_;
    for (const std::filesystem::path& staged : state.staged)
        ::DeleteFileW(staged.c_str());
    state.lastMade.reset();
    if (state.committed)
        return;
    for (auto made = state.madeFolders.rbegin(); made != state.madeFolders.rend(); ++made)
        ::RemoveDirectoryW(made->c_str());
}

const Found& Place::found() const {
    return state_->found;
}

std::filesystem::path Place::stage(std::string_view bytes, Readers) {
    State& state = *state_;
    // Windows has no file modes: the files and folders take the access list
    // that their folder passes on (see sharedsettings::secureSharedFolder).
    for (const std::filesystem::path& folder : state.missingFolders) {
        // A folder made by an earlier call, or one that is already there, is skipped, so a
        // repeated stage creates nothing twice.
        if (std::find(state.madeFolders.begin(), state.madeFolders.end(), folder) !=
                state.madeFolders.end() ||
            isFolder(folder))
            continue;
        if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
            if (::GetLastError() != ERROR_ALREADY_EXISTS)
                fail(::GetLastError());
            // Someone else made it between the check and the create. It is not recorded, so the
            // destructor leaves it alone.
            continue;
        }
        state.madeFolders.push_back(folder);
    }
    // The innermost folder is held only once, on the first call that gets this far.
    if (!state.missingFolders.empty() && !state.lastMade) {
        state.lastMade = holdFolder(state.missingFolders.back());
        if (!state.lastMade)
            fail(::GetLastError());
    }
    Handle file;
    std::filesystem::path staged;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        staged = state.file.parent_path() / stagedName(state.file.filename().native());
        // CREATE_NEW fails with ERROR_FILE_EXISTS on a name that is taken, and sharing 0 keeps
        // anyone else from opening the new file while it is written.
        file = openHandle(staged, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS)
            fail(::GetLastError());
    }
    if (!file)
        fail(ERROR_FILE_EXISTS);
    // Recorded before the first write, so that a failure further on still leaves it to the
    // destructor to delete.
    state.staged.push_back(staged);
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD length, so the bytes go in pieces of at most 1 GiB; 3 GiB takes
        // three writes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr))
            fail(::GetLastError());
        // A write of zero bytes counts as a full disk rather than looping forever.
        if (written == 0)
            fail(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
    if (!::FlushFileBuffers(file.get()))
        fail(::GetLastError());
    // release() hands the handle over to CloseHandle, so Handle does not close it a second time.
    if (!::CloseHandle(file.release()))
        fail(::GetLastError());
    return staged;
}

void Place::commit(const std::filesystem::path& staged) {
    State& state = *state_;
    // MOVEFILE_REPLACE_EXISTING replaces the old file, and MOVEFILE_WRITE_THROUGH returns only
    // once the move has been flushed to the disk.
    if (!::MoveFileExW(staged.c_str(), state.file.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(::GetLastError());
    state.staged.erase(std::remove(state.staged.begin(), state.staged.end(), staged),
                       state.staged.end());
    // The destructor then keeps the made folders, which now hold the settings file.
    state.committed = true;
}

} // namespace settingswrite
