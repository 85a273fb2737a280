// SPDX-License-Identifier: MIT
// The page's folder on a POSIX system: always the current directory. The
// program lives in /usr/bin, which nobody starts it in; the desktop menu
// starts it in the home folder.
#include "pagefolder_system.h"

namespace pagefolder {

std::filesystem::path programFolder() {
    return {};
}

bool isWritable(const std::filesystem::path&) {
    return true;
}

std::filesystem::path profileFolder() {
    return {};
}

} // namespace pagefolder
