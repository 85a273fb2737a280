// SPDX-License-Identifier: MIT
#include "windowserror.h"

#include "system/windows/widetext.h"

#include <windows.h>

std::string windowsErrorText(unsigned long code) {
    wchar_t* message = nullptr;
    // With ALLOCATE_BUFFER the system allocates the message itself and stores its address through
    // the cast pointer, which is why it is freed with LocalFree; language 0 lets the system
    // choose.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text =
        length > 0 ? widetext::toUtf8(std::wstring_view(message, length)) : std::string();
    ::LocalFree(message);
    // Strips the trailing CR, LF, spaces and full stops, so "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "ошибка " + std::to_string(code) : text;
}
