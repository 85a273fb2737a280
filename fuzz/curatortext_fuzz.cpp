// SPDX-License-Identifier: MIT
// Arbitrary date and time texts through the curator check's reading of them.
// The only error is the integer conversion error of the piece that is no whole
// number, and a text that reads gives the numbers its characters spell. The
// texts the check writes from any valid clock reading read back as that
// reading's day, month, hour and slot.
#include "access/curatorcheck.h"
#include "common/kervistesterror.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

bool isNumber(const std::string& piece) {
    if (piece.empty())
        return false;
    for (const char c : piece) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A one-digit first piece gets a "0" in front.
std::string padded(std::string text, char separator) {
    if (text.size() >= 2 && text[1] == separator)
        text.insert(text.begin(), '0');
    return text;
}

std::string piece(const std::string& text, std::size_t first, std::size_t count) {
    return first - 1 < text.size() ? text.substr(first - 1, count) : std::string();
}

// Either both pieces read into the numbers their digits spell, or the reading
// failed with the message of the first piece that is no number.
template <class Read>
void checkReading(const std::string& text, char separator, std::size_t secondLength, Read read) {
    const std::string full = padded(text, separator);
    const std::string first = piece(full, 1, 2);
    const std::string second = piece(full, 4, secondLength);
    try {
        const auto [a, b] = read(text);
        fuzzExpect(isNumber(first) && isNumber(second), "a text read that holds no number", text);
        fuzzExpect(a == std::stoi(first) && b == std::stoi(second),
                   "a text read into numbers other than its digits", text);
    } catch (const KervisError& error) {
        const std::string& failing = isNumber(first) ? second : first;
        fuzzExpect(!isNumber(failing), "an error for a text of numbers", error.what());
        fuzzExpect(carriesMessage(error, "'" + failing + "' is not a valid integer value"),
                   "not the designed conversion error", error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkReading(text, '.', 2, [](const std::string& t) {
        const DateTextPieces pieces = readCuratorDateText(t);
        return std::pair{pieces.day, pieces.month};
    });
    checkReading(text, ':', 1, [](const std::string& t) {
        const TimeTextPieces pieces = readCuratorTimeText(t);
        return std::pair{pieces.hour, pieces.slot};
    });

    if (size >= 7) {
        LocalClockReading now;
        now.year = 1 + (data[0] << 8 | data[1]) % 9999;
        now.month = 1 + data[2] % 12;
        now.day = 1 + data[3] % 31;
        now.hour = data[4] % 24;
        now.minute = data[5] % 60;
        now.second = data[6] % 60;
        const DateTextPieces date = readCuratorDateText(curatorDateText(now));
        const TimeTextPieces time = readCuratorTimeText(curatorTimeText(now));
        fuzzExpect(date.day == now.day && date.month == now.month,
                   "the date text does not read back", curatorDateText(now));
        fuzzExpect(time.hour == now.hour && time.slot == now.minute / 10,
                   "the time text does not read back", curatorTimeText(now));
    }
    return 0;
}
