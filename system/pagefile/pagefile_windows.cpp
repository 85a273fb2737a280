// SPDX-License-Identifier: MIT
// The page file on Windows: paths are the system's own wide characters, never
// converted on their way to the system calls.
//
// The rule of the POSIX form holds here too. Another user can plant a link
// named tester.html in a folder both may write: Developer Mode lets anyone make
// symbolic links, and a directory junction needs no privilege at all. So a
// reparse point in the name's place is followed only when the user owns it, and
// a file that another user owns, or one with a second name (a hard link, which
// anyone may make to a file they can write), is neither written nor shown; both
// are opened first and their owner read through the handle, so nothing can take
// their place in between. The open never truncates: a file that is not the
// user's is left as it was.
//
// Readers and deleters share the file while it is written: a virus scanner,
// the search indexer, a sync client or a browser showing the page opens it
// right after a write. An open that meets one that shares less (a sharing
// violation) is tried again for a short while before it counts as a failure.
#include "pagefile.h"
#include "pagefile_system.h"

#include "system/pagefile/windowsowner.h"
#include "system/windows/widetext.h"
#include "system/windows/windowserror.h"
#include "system/windows/windowshandle.h"
#include "system/windows/windowspath.h"

#include <algorithm>
#include <optional>
#include <string>

#include <windows.h>

namespace {

// How long an open waits out another program's that shares less.
constexpr ULONGLONG kSharingWaitMilliseconds = 500;
constexpr DWORD kSharingRetryMilliseconds = 20;

using windowshandle::Handle;

// CreateFileW, tried again while another program holds the file in a way
// that this open's access or sharing conflicts with.
HANDLE openSharing(const std::filesystem::path& file, DWORD access, DWORD sharing,
                   DWORD disposition, DWORD flags) {
    const ULONGLONG deadline = ::GetTickCount64() + kSharingWaitMilliseconds;
    for (;;) {
        const HANDLE handle = ::CreateFileW(file.c_str(), access, sharing, nullptr, disposition,
                                            FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            ::GetTickCount64() >= deadline)
            return handle;
        ::Sleep(kSharingRetryMilliseconds);
    }
}

enum class Purpose { Write, Read };

// What was opened, or why not.
struct Opened {
    Handle handle;
    // Why there is no handle: a reparse point or file of another user, a
    // second name where others may make names, or the open's error.
    bool othersLinkOrFile = false;
    bool secondName = false;
    DWORD error = 0;
};

bool hasOtherNames(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           information.nNumberOfLinks > 1;
}

// A file with a second name where others may make names: that name could be
// theirs, made to lead the page onto a file of the user's elsewhere. Anyone
// may give a second name to a file they can write.
bool mayHaveAPlantedName(HANDLE handle) {
    if (!hasOtherNames(handle))
        return false;
    // The folder that holds it; empty when the system does not say.
    const std::filesystem::path folder = windowspath::finalPathOf(handle).parent_path();
    return folder.empty() || windowsowner::othersMayMakeNames(folder);
}

bool isReparsePoint(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A refused open of the name: a directory, or a junction, which opens only as
// a folder. Looked at without following it, to tell another user's junction
// from a folder of the user's; nothing is opened for writing here.
bool isOthersReparsePoint(const std::filesystem::path& file) {
    const HANDLE handle = ::CreateFileW(
        file.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const Handle looked(handle);
    return isReparsePoint(handle) && !windowsowner::isTheUsersOwn(handle);
}

// Opens `file` for `purpose`: the name itself first, then, when that is a
// reparse point of the user's own, what it leads to. Whatever is opened last
// must be the user's.
Opened openTheUsersOwn(const std::filesystem::path& file, Purpose purpose) {
    const DWORD access = (purpose == Purpose::Write ? GENERIC_WRITE : GENERIC_READ) | READ_CONTROL;
    const DWORD sharing = purpose == Purpose::Write
                              ? FILE_SHARE_READ | FILE_SHARE_DELETE
                              : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD disposition = purpose == Purpose::Write ? OPEN_ALWAYS : OPEN_EXISTING;
    Opened opened;
    HANDLE handle = openSharing(file, access, sharing, disposition, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        opened.error = ::GetLastError();
        opened.othersLinkOrFile = opened.error == ERROR_ACCESS_DENIED && isOthersReparsePoint(file);
        return opened;
    }
    opened.handle.reset(handle);
    if (isReparsePoint(handle)) {
        if (!windowsowner::isTheUsersOwn(handle)) {
            opened.handle.reset();
            opened.othersLinkOrFile = true;
            return opened;
        }
        opened.handle.reset();
        handle = openSharing(file, access, sharing, disposition, 0);
        if (handle == INVALID_HANDLE_VALUE) {
            opened.error = ::GetLastError();
            return opened;
        }
        opened.handle.reset(handle);
    }
    if (!windowsowner::isTheUsersOwn(handle)) {
        opened.handle.reset();
        opened.othersLinkOrFile = true;
    } else if (mayHaveAPlantedName(handle)) {
        opened.handle.reset();
        opened.secondName = true;
    }
    return opened;
}

[[noreturn]] void refuse(const std::filesystem::path& file, const Opened& opened) {
    pagefile::throwCannotCreate(file, pagefile::systemPathText(file.filename()) +
                                          (opened.secondName ? pagefile::kSecondNameRefusal
                                                             : pagefile::kAnotherUsersRefusal));
}

// The name the page is opened by: a folder held open cannot be renamed or
// removed meanwhile, for its handle shares no deletion, so its path still
// leads to it.
std::filesystem::path openedName(const PageAddress& page) {
    return page.folder.isCurrentDirectory() ? page.file : page.folder.path() / page.file;
}

} // namespace

struct HeldFolder::Handle {
    windowshandle::Handle handle;
};

HeldFolder HeldFolder::currentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? HeldFolder() : HeldFolder(current, nullptr);
}

HeldFolder HeldFolder::open(const std::filesystem::path& folder) {
    auto held = std::make_shared<Handle>();
    held->handle.reset(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (held->handle.get() == INVALID_HANDLE_VALUE) {
        held->handle.release();
        pagefile::throwCannotCreate(folder / PageFile::kFileName,
                                    windowsErrorText(::GetLastError()));
    }
    return HeldFolder(folder, std::move(held));
}

namespace pagefile {

std::string systemPathText(const std::filesystem::path& file) {
    return widetext::toUtf8(file.native());
}

// Overwritten in place and then cut to its new length, as on POSIX: a short
// write leaves what a file created anew would hold.
void replaceFile(const PageAddress& page, std::string_view bytes) {
    const std::filesystem::path& file = page.absoluteFile;
    Opened opened = openTheUsersOwn(openedName(page), Purpose::Write);
    if (opened.othersLinkOrFile || opened.secondName)
        refuse(file, opened);
    if (!opened.handle)
        throwCannotCreate(file, windowsErrorText(opened.error));
    const HANDLE handle = opened.handle.get();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
        DWORD n = 0;
        if (!::WriteFile(handle, bytes.data() + written, chunk, &n, nullptr) || n == 0)
            break;
        written += n;
    }
    bool complete = written == bytes.size();
    // Only a file on a disk has a length to cut; a device has none.
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(written);
        if (!::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle))
            complete = false;
    }
    const bool closed = ::CloseHandle(opened.handle.release()) != 0;
    if (!complete || !closed)
        throwStreamWriteError();
}

} // namespace pagefile

std::optional<std::string> readPageFile(const PageAddress& page) {
    const Opened opened = openTheUsersOwn(openedName(page), Purpose::Read);
    if (!opened.handle)
        return std::nullopt;
    const HANDLE handle = opened.handle.get();
    // Only a regular file is read: a device would be read without end.
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr))
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}
