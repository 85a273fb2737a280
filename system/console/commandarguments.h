// SPDX-License-Identifier: MIT
#pragma once

// The settings command's arguments as the user typed them. Each system has
// its form in a source of its own (commandarguments_posix.cpp,
// commandarguments_windows.cpp).

#include <QStringList>

// The arguments after the program's name. On POSIX they are main's, in the
// locale's encoding; on Windows main's are the ANSI code page's, where a path
// with a character outside it names another file, so the command line is read
// as the system keeps it, in wide characters.
QStringList commandArguments(int argc, char** argv);
