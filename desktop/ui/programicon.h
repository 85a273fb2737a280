// SPDX-License-Identifier: MIT
#pragma once

// Gives the application the program's icon, the desktop entry's pictures
// (packaging/icons/) built into the program, once: a window manager shows it
// on every window without an icon of its own, the error box included, and on
// its task-bar button. Reading the pictures takes a few milliseconds, so
// start-up does it after the first frame.
void useProgramIcon();
