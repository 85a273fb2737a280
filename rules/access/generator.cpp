// SPDX-License-Identifier: MIT
#include "generator.h"

#include "rules/access/accessnumber.h"
#include "rules/common/typedtext.h"

namespace generator {

namespace {

// The whole numbers from first to last, both included, as decimal text: numbers(1, 31) gives 31
// entries "1" to "31", and a first past last gives an empty list.
std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> entries;
    for (int number = first; number <= last; ++number)
        entries.push_back(std::to_string(number));
    return entries;
}

} // namespace

const std::vector<std::string>& dayEntries() {
    // A function-local static is built on the first call only, so every call returns the same
    // vector and the reference stays valid for the program's life.
    static const std::vector<std::string> entries = numbers(1, 31);
    return entries;
}

const std::vector<std::string>& monthEntries() {
    static const std::vector<std::string> entries = {"Январь",   "Февраль", "Март",   "Апрель",
                                                     "Май",      "Июнь",    "Июль",   "Август",
                                                     "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return entries;
}

const std::vector<std::string>& hourEntries() {
    static const std::vector<std::string> entries = numbers(0, 23);
    return entries;
}

const std::vector<std::string>& slotEntries() {
    static const std::vector<std::string> entries = {"00", "10", "20", "30", "40", "50"};
    return entries;
}

int timeSumOf(const Choice& choice) {
    // Day and month positions count from 0 but the numbers they stand for from 1: day position 4,
    // month position 2, hour position 10 and slot position 3 pass timeSum(5, 3, 10, 3).
    return timeSum(choice.day + 1, choice.month + 1, choice.hour, choice.slot);
}

std::string numberOf(std::u16string_view nick, const Choice& choice, char decimalSeparator) {
    // The nick is converted with the default '?' replacement, and invisible characters are dropped
    // before accessNumber sees it.
    return accessNumber(typedtext::toCp1251(nick), timeSumOf(choice), decimalSeparator);
}

} // namespace generator
