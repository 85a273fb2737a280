// SPDX-License-Identifier: MIT
// The settings command's arguments on Windows: the wide command line, split
// as the C run-time splits it for main.
#include "commandarguments.h"

#include "system/windows/widetext.h"

#include <string>

#include <windows.h>

#include <shellapi.h>

QStringList commandArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    QStringList arguments;
    if (wide == nullptr) {
        // Out of memory: main's arguments are all there is.
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i)
        arguments << QString::fromStdString(widetext::toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}
