// SPDX-License-Identifier: MIT
// The page's folder on Windows: only the program's installation folder gives
// way, when its access list does not let the user create a file there, and
// the page then goes into the profile folder that the Start-menu entry starts
// in.
#include "pagefolder_system.h"

#include "system/pagefile/pagefile.h"
#include "system/pagefile/windowsowner.h"
#include "system/windows/windowshandle.h"

#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

namespace {

// The folder that holds the program's own file; empty when it cannot be told.
std::filesystem::path programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

} // namespace

namespace pagefolder {

// The same folder however it is spelt: case, short names, a link.
bool currentGivesWay(const std::filesystem::path& current) {
    const std::filesystem::path program = programFolder();
    std::error_code error;
    return !program.empty() && std::filesystem::equivalent(current, program, error) && !error;
}

// Asked of the folder's access list for the user's token, as the system asks
// when a file is created: an administrator who is not elevated may not
// write into Program Files, however the folder's attributes read.
bool isWritable(const std::filesystem::path& folder) {
    const SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    ::GetFileSecurityW(folder.c_str(), parts, nullptr, 0, &size);
    if (size == 0)
        return true;
    std::vector<unsigned char> descriptor(size);
    if (!::GetFileSecurityW(folder.c_str(), parts, descriptor.data(), size, &size))
        return true;
    HANDLE process = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process))
        return true;
    const windowshandle::Handle processToken(process);
    HANDLE impersonation = nullptr;
    if (!::DuplicateToken(process, SecurityImpersonation, &impersonation))
        return true;
    const windowshandle::Handle token(impersonation);
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    DWORD wanted = FILE_ADD_FILE;
    ::MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!::AccessCheck(descriptor.data(), impersonation, wanted, &mapping, &privileges,
                       &privilegesSize, &granted, &allowed))
        return true;
    return allowed != FALSE;
}

bool holdsAnotherUsersPage(const std::filesystem::path& folder) {
    // The name itself, a reparse point in its place included, never followed.
    const HANDLE opened = ::CreateFileW(
        (folder / PageFile::kFileName).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const windowshandle::Handle page(opened);
    // A device such as NUL is no one's.
    return ::GetFileType(opened) == FILE_TYPE_DISK && !windowsowner::isTheUsersOwn(opened) &&
           windowsowner::othersMayMakeNames(folder);
}

std::filesystem::path usersOwnFolder() {
    const DWORD size = ::GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}

} // namespace pagefolder
