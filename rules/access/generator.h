// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The access-number generator as the generator window and the curator's web
// page both offer it: its four lists and what "Получить" gives.
namespace generator {

// The lists' entries, top first, in UTF-8: the day "1" to "31", the month
// "Январь" to "Декабрь", the hour "0" to "23" and the ten-minute slot "00" to
// "50". Each list starts with its first entry chosen.
const std::vector<std::string>& dayEntries();
const std::vector<std::string>& monthEntries();
const std::vector<std::string>& hourEntries();
const std::vector<std::string>& slotEntries();

// The chosen position of each list, 0 for its first entry; -1 for a list
// without a chosen entry. Only the positions count, never the texts shown.
struct Choice {
    int day = 0;
    int month = 0;
    int hour = 0;
    int slot = 0;
};

// The TimeSum of a choice: the day and the month lists start at 1, the hour
// and the slot lists at 0, so it is the positions' sum plus 1.
int timeSumOf(const Choice& choice);

// "Получить": the number text of the access number of the nick as typed
// (read by rules/common/typedtext.h) for the choice. Throws KervisError as
// accessNumber does: "'' is not a valid floating point value" for an empty
// nick, "Floating point overflow" for a product beyond the range.
std::string numberOf(std::u16string_view nick, const Choice& choice, char decimalSeparator);

} // namespace generator
