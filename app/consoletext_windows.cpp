// SPDX-License-Identifier: MIT
// The program's terminal text on Windows. kervistest.exe is a windowed
// program: started from cmd it gets no standard streams and cmd does not wait
// for it, so its answer to --help or --version goes to cmd's console through
// AttachConsole, or, started without any console, into a message box.
#include "consoletext.h"

#include "common/widetext.h"

#include <string>

#include <windows.h>

namespace consoletext {

namespace {

bool isConsole(HANDLE handle) {
    DWORD mode;
    return ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

// A console shows its own code page's bytes (866 for Russian): it gets the
// characters instead. A file or a pipe gets the UTF-8 bytes.
bool writeTo(HANDLE handle, std::string_view text) {
    if (isConsole(handle)) {
        const std::wstring wide = widetext::fromUtf8(text);
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr) != 0;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

} // namespace

bool write(Stream stream, std::string_view text) {
    const HANDLE handle =
        ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetFileType(handle) == FILE_TYPE_UNKNOWN)
        return false;
    return writeTo(handle, text);
}

void show(Stream stream, std::string_view text) {
    if (write(stream, text))
        return;
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool shown = console != INVALID_HANDLE_VALUE && writeTo(console, text);
        if (console != INVALID_HANDLE_VALUE)
            ::CloseHandle(console);
        ::FreeConsole();
        if (shown)
            return;
    }
    const std::wstring wide = widetext::fromUtf8(text);
    ::MessageBoxW(nullptr, wide.c_str(), L"Kervistest",
                  MB_OK | (stream == Stream::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace consoletext
