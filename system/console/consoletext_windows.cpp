// SPDX-License-Identifier: MIT
// The program's terminal text on Windows. kervistest.exe is a windowed
// program: started from cmd it gets no standard streams and cmd does not wait
// for it, so its answer to --help or --version goes to cmd's console through
// AttachConsole, or, started without any console, into a message box.
#include "consoletext.h"

#include "system/windows/widetext.h"
#include "system/windows/windowsconsole.h"

#include <string>

#include <windows.h>

namespace consoletext {

bool write(Stream stream, std::string_view text) {
    const HANDLE handle =
        ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetFileType(handle) == FILE_TYPE_UNKNOWN)
        return false;
    return windowsconsole::writeText(handle, text);
}

void show(Stream stream, std::string_view text) {
    if (write(stream, text))
        return;
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool shown =
            console != INVALID_HANDLE_VALUE && windowsconsole::writeText(console, text);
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
