// SPDX-License-Identifier: MIT
#pragma once

#include "rules/page/memorypage.h"
#include "rules/page/reportpage.h"
#include "web/browserrun.h"

#include <string>
#include <vector>

// The access number as the curator's page shows it, in UTF-8: the number
// text, or the text of the desktop's error box when there is none.
struct NumberShown {
    std::string number;
    std::string error;
};

// The curator's tools in a browser: the analysis of a pasted code and the
// access-number generator, the desktop's rules in the words the curator's
// page uses. No secret: the curator check stays on the desktop.
class BrowserCurator {
public:
    // `localeSeparator` is the decimal separator of the user's language, as
    // the browser gives it.
    explicit BrowserCurator(const std::u16string& localeSeparator);

    // The analysis of the code field's text as typed or pasted, as
    // "Проверить" of the desktop's test window runs it.
    AnalysisShown analyse(const std::u16string& codeText);

    // "Получить" for the nick and the lists' chosen positions (0 for each
    // list's first entry, -1 for none), as the generator window gives it.
    NumberShown number(const std::u16string& nick, int day, int month, int hour, int slot) const;

    // Whether the nick field may hold `text`: every character has a
    // Windows-1251 code, as the generator window's field takes.
    static bool isNickText(const std::u16string& text);

    // The lists' entries, top first.
    static std::vector<std::string> dayEntries();
    static std::vector<std::string> monthEntries();
    static std::vector<std::string> hourEntries();
    static std::vector<std::string> slotEntries();

private:
    char decimalSeparator_;
    MemoryPage page_;
    ReportPage report_;
};
