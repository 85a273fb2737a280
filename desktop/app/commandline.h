// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// Reads the program's arguments before any window system is touched: prints the
// help or the version, or refuses an argument the program does not know. Returns
// the exit status when the program is to end at once, nothing when it goes on.
// Qt's own options (-platform, -style, -display...) are accepted and stay in
// argv for QApplication.
std::optional<int> handleCommandLine(int argc, char** argv);
