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

#include "system/pagefile/pageowner.h"
#include "system/windows/widetext.h"
#include "system/windows/windowsaccounts.h"
#include "system/windows/windowserror.h"
#include "system/windows/windowshandle.h"
#include "system/windows/windowstoken.h"

#include <algorithm>
#include <optional>
#include <string>

#include <windows.h>

#include <aclapi.h>

namespace {

// How long an open waits out another program's that shares less.
constexpr ULONGLONG kSharingWaitMilliseconds = 500;
constexpr DWORD kSharingRetryMilliseconds = 20;

using windowshandle::Handle;

// The process's token as the rule reads it, once; nothing when it cannot be
// read, and then no file is the user's.
std::optional<pageowner::TokenIdentity> readTokenIdentity() {
    const windowstoken::TokenInformation user = windowstoken::information(TokenUser);
    const windowstoken::TokenInformation owner = windowstoken::information(TokenOwner);
    const windowstoken::TokenInformation groups = windowstoken::information(TokenGroups);
    if (user.empty() || owner.empty() || groups.empty())
        return std::nullopt;
    pageowner::TokenIdentity identity;
    identity.user = windowstoken::sidText(user.as<TOKEN_USER>().User.Sid);
    identity.defaultOwner = windowstoken::sidText(owner.as<TOKEN_OWNER>().Owner);
    const auto& list = groups.as<TOKEN_GROUPS>();
    for (DWORD i = 0; i < list.GroupCount; ++i) {
        if (windowstoken::sidText(list.Groups[i].Sid) == windowsaccounts::kAdministrators)
            identity.administrator = true;
    }
    return identity;
}

const std::optional<pageowner::TokenIdentity>& tokenIdentity() {
    static const std::optional<pageowner::TokenIdentity> identity = readTokenIdentity();
    return identity;
}

// Whether the user owns what `handle` opened, which was opened with
// READ_CONTROL.
bool isTheUsersOwn(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const windowshandle::LocalMemory freed(descriptor);
    return owner != nullptr && tokenIdentity() &&
           pageowner::isUsersOwn(windowstoken::sidText(owner), *tokenIdentity());
}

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
    // Why there is no handle: a reparse point or file of another user, or
    // the open's error.
    bool othersLinkOrFile = false;
    DWORD error = 0;
};

// A file with a second name counts as another user's, as on POSIX: the name
// in a shared folder could lead to a file of the user's elsewhere.
bool hasOtherNames(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           information.nNumberOfLinks > 1;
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
    return isReparsePoint(handle) && !isTheUsersOwn(handle);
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
        if (!isTheUsersOwn(handle)) {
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
    if (!isTheUsersOwn(handle) || hasOtherNames(handle)) {
        opened.handle.reset();
        opened.othersLinkOrFile = true;
    }
    return opened;
}

[[noreturn]] void belongsToAnotherUser(const std::filesystem::path& file) {
    pagefile::throwCannotCreate(file, pagefile::systemPathText(file.filename()) +
                                          " belongs to another user");
}

} // namespace

namespace pagefile {

std::string systemPathText(const std::filesystem::path& file) {
    return widetext::toUtf8(file.native());
}

// Overwritten in place and then cut to its new length, as on POSIX: a short
// write leaves what a file created anew would hold.
void replaceFile(const PageAddress& page, std::string_view bytes) {
    const std::filesystem::path& file = page.absoluteFile;
    Opened opened = openTheUsersOwn(page.file, Purpose::Write);
    if (opened.othersLinkOrFile)
        belongsToAnotherUser(file);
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

std::optional<std::string> readPageFile(const std::filesystem::path& file) {
    const Opened opened = openTheUsersOwn(file, Purpose::Read);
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
