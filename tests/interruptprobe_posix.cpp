// SPDX-License-Identifier: MIT
// Preloaded into the settings command by a test: the instant tcsetattr() has
// turned a terminal's echo off, SIGINT arrives, as a Ctrl+C at that moment
// would. Whatever the command's handler then finds must put echo back.
#include <csignal>
#include <dlfcn.h>
#include <termios.h>

extern "C" int tcsetattr(int fd, int action, const struct termios* modes) {
    using TcSetAttr = int (*)(int, int, const struct termios*);
    static const auto next = reinterpret_cast<TcSetAttr>(dlsym(RTLD_NEXT, "tcsetattr"));
    const int result = next(fd, action, modes);
    if (result == 0 && (modes->c_lflag & ECHO) == 0)
        std::raise(SIGINT);
    return result;
}
