// SPDX-License-Identifier: MIT
// The trial write of a settings file's folder on Windows.
#include "writeprobe_system.h"

#include "system/windows/windowserror.h"

#include <vector>

#include <windows.h>

namespace writeprobe {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers do not name.
constexpr DWORD kDiskQuotaExceeded = 1295;

Outcome failure(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
        return {Outcome::Kind::NoSpace, {}};
    case ERROR_ACCESS_DENIED:
        return {Outcome::Kind::NoAccess, {}};
    case ERROR_WRITE_PROTECT:
        return {Outcome::Kind::ReadOnly, {}};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
        return {Outcome::Kind::NoFolder, {}};
    default:
        return {Outcome::Kind::Other, windowsErrorText(error)};
    }
}

} // namespace

Outcome tryWrite(const std::filesystem::path& folder, std::size_t bytes) {
    // A name of its own, the file created there and then opened again to be
    // removed when it closes, whatever happens on the way.
    wchar_t name[MAX_PATH + 1];
    if (::GetTempFileNameW(folder.c_str(), L"kvt", 0, name) == 0)
        return failure(::GetLastError());
    const HANDLE file = ::CreateFileW(name, GENERIC_WRITE | DELETE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(name);
        return failure(error);
    }
    const std::vector<char> zeros(bytes > 0 ? bytes : 1, '\0');
    DWORD error = ERROR_SUCCESS;
    DWORD written = 0;
    if (!::WriteFile(file, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr))
        error = ::GetLastError();
    else if (written != zeros.size())
        error = ERROR_DISK_FULL;
    else if (!::FlushFileBuffers(file))
        error = ::GetLastError();
    ::CloseHandle(file);
    return error == ERROR_SUCCESS ? Outcome{} : failure(error);
}

} // namespace writeprobe
