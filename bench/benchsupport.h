// SPDX-License-Identifier: MIT
#pragma once

// What the benchmark programs share: the heaviest code to analyse, and the
// lookup of a window's control by its design name.
#include "rules/bank/questionbank.h"

#include <string>

#ifdef QT_WIDGETS_LIB
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#endif

// Every answer wrong, with digits 2 to 4: the analysis rewrites and shows the
// page after each of the 75 groups.
inline std::string allWrongCode() {
    std::string code;
    for (int k = 0; k < 75; ++k)
        code += questionCode(k) + static_cast<char>('2' + k % 3);
    return code;
}

#ifdef QT_WIDGETS_LIB
// A control of the window; a missing one ends the program, since nothing it
// would measure or show could be trusted.
template <class Control> Control* child(QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(2);
    }
    return found;
}
#endif
