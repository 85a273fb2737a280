// SPDX-License-Identifier: MIT
#include "windowstoken.h"

#include "system/windows/widetext.h"
#include "system/windows/windowshandle.h"

#include <windows.h>

#include <sddl.h>

#include <utility>
#include <vector>

namespace windowstoken {

TokenInformation information(int kind) {
    HANDLE opened = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened))
        return {};
    // The token is owned from here, so it is closed on every return below.
    const windowshandle::Handle token(opened);
    const auto tokenKind = static_cast<TOKEN_INFORMATION_CLASS>(kind);
    DWORD size = 0;
    ::GetTokenInformation(opened, tokenKind, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    // A size of 0 means the first call reported no size, so the information cannot be read and an
    // empty result is returned.
    if (size == 0 || !::GetTokenInformation(opened, tokenKind, buffer.data(), size, &size))
        return {};
    return TokenInformation(std::move(buffer));
}

std::string sidText(void* sid) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(static_cast<PSID>(sid), &text))
        return {};
    // The string the system allocated is converted first and only then freed with LocalFree.
    std::string converted = widetext::toUtf8(text);
    ::LocalFree(text);
    return converted;
}

} // namespace windowstoken
