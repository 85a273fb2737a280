// SPDX-License-Identifier: MIT
#include "windowspath.h"

#include <string>

namespace windowspath {

std::filesystem::path finalPathOf(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    // When the buffer is too small the call returns the size it needs, so the buffer is resized to
    // that and the call is tried again; a return below the buffer size is the path's length.
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(length);
    }
    // "\\?\UNC\server\share" becomes "\\server\share", and "\\?\C:\x" loses its four-character
    // prefix.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0)
        return name.substr(4);
    return name;
}

} // namespace windowspath
