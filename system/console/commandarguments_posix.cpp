// SPDX-License-Identifier: MIT
// The settings command's arguments on a POSIX system: main's own bytes.
#include "commandarguments.h"

QStringList commandArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
