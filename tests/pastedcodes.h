// SPDX-License-Identifier: MIT
#pragma once

// The table of pasted codes, tests/pasted-codes.json, which the rules' suite,
// the desktop window's and the browser page's all read: each text with the
// count, the error box's text and the page every front-end must show for it.

#include <ostream>
#include <string>
#include <vector>

struct PastedCode {
    std::string name;
    // The field's text, UTF-16 as a field holds it, lone surrogates included.
    std::u16string input;
    int count = 0;
    // The error box's text, UTF-8; empty when there is none.
    std::string error;
    // The page the view shows afterwards, in Windows-1251 lines.
    std::vector<std::string> page;
};

// Every case of the table, in its order.
const std::vector<PastedCode>& pastedCodes();

// A case is named by its name in test reports, never by its megabyte of input.
inline void PrintTo(const PastedCode& code, std::ostream* out) {
    *out << code.name;
}

// Its name as a test's name may spell it: letters and digits, "_" for the rest.
inline std::string testNameOf(const PastedCode& code) {
    std::string name;
    for (const char c : code.name)
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name;
}
