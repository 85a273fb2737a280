// SPDX-License-Identifier: MIT
#include "windowsconsole.h"

#include "system/windows/widetext.h"

#include <string>

#include <windows.h>

namespace windowsconsole {

bool isConsole(void* handle, unsigned long* mode) {
    DWORD consoleMode = 0;
    // The file type is checked before the mode, and a null or invalid handle is never taken for a
    // console.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetFileType(handle) != FILE_TYPE_CHAR || !::GetConsoleMode(handle, &consoleMode))
        return false;
    if (mode != nullptr)
        *mode = consoleMode;
    return true;
}

bool writeText(void* handle, std::string_view text) {
    // A console gets the text as UTF-16 through WriteConsoleW, so it shows the characters whatever
    // its code page is; only the success of the call is returned.
    if (isConsole(handle)) {
        const std::wstring wide = widetext::fromUtf8(text);
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr) != 0;
    }
    // A file or a pipe may take fewer bytes than asked, so the loop resumes with the rest, and a
    // write of zero bytes ends it as a failure so that it cannot spin.
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

} // namespace windowsconsole
