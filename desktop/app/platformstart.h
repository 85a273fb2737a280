// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The window system's start, while QApplication is made. Qt ends a program
// whose platform plugin cannot start (no display, most often) with a fatal
// message, "Reinstalling the application may fix this problem.", and an abort
// that leaves a core dump. While a PlatformStart lives, Qt's messages are held
// back; a fatal one ends the program at once with one line of its own on
// standard error (a message box on Windows without a console) and exit
// status 1. Once the application object is made, done() lets the held
// messages out as Qt would have written them.
class PlatformStart {
public:
    PlatformStart();
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

    void done();
};

// The line for a platform that did not start, from the environment the
// program was given: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, each null
// or empty when unset.
std::string platformFailureLine(const char* display, const char* waylandDisplay,
                                const char* platform);
