// SPDX-License-Identifier: MIT
// kervistest-access-number SEPARATOR: the desktop's generator, for the browser
// tests to hold the curator's page against. Each line of standard input is
// "DAY MONTH HOUR SLOT NICK": the lists' positions as the generator window
// reads them and the nick in UTF-8 (the rest of the line, spaces included).
// Each line out is the number text the window shows, in UTF-8, or "error: "
// and the text of its error box.
#include "rules/access/generator.h"
#include "rules/common/cp1251.h"
#include "rules/common/kervistesterror.h"
#include "tests/utf16text.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).size() != 1) {
        std::cerr << "usage: kervistest-access-number SEPARATOR < LINES\n";
        return 2;
    }
    const char separator = argv[1][0];
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        generator::Choice choice;
        fields >> choice.day >> choice.month >> choice.hour >> choice.slot;
        if (!fields || fields.get() != ' ') {
            std::cerr << "kervistest-access-number: not DAY MONTH HOUR SLOT NICK: " << line << '\n';
            return 2;
        }
        std::string nickText;
        std::getline(fields, nickText);
        const std::optional<std::u16string> nick = utf16Of(nickText);
        if (!nick) {
            std::cerr << "kervistest-access-number: the nick is no UTF-8 text\n";
            return 2;
        }
        try {
            std::cout << cp1251::toUtf8(generator::numberOf(*nick, choice, separator)) << '\n';
        } catch (const KervisError& error) {
            std::cout << "error: " << errorBoxText(error.message()) << '\n';
        }
    }
    return 0;
}
