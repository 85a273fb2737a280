// SPDX-License-Identifier: MIT
#include "pagename.h"

// Result breaks out of the switch to the fallback return, as does any value outside the three
// enumerators.
std::string pageName(PageKind kind, int number, int total) {
    switch (kind) {
    case PageKind::Introduction:
        return "Инструкция";
    case PageKind::Question:
        return "Вопрос " + std::to_string(number) + " из " + std::to_string(total);
    case PageKind::Result:
        break;
    }
    return "Результат";
}
