// SPDX-License-Identifier: MIT
#include "utf8.h"

namespace utf8 {

namespace {

// Both halves of a pair, lead and trail, fall in this range.
bool isSurrogate(char32_t character) {
    return character >= 0xD800 && character <= 0xDFFF;
}

} // namespace

void append(std::string& out, char32_t character) {
    // Replaced before the length is chosen, so a surrogate such as 0xD800 is written as the three
    // bytes EF BF BD.
    if (isSurrogate(character) || character > 0x10FFFF)
        character = kReplacementCharacter;
    // The length follows the value: 0x416 is below 0x800, so two bytes, 0xC0 | (0x416 >> 6) = D0
    // and 0x80 | 0x16 = 96.
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        // Since the value is at most 0x10FFFF, character >> 18 is at most 4 and the lead byte lies
        // from F0 to F4.
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

Decoded decode(std::string_view bytes) {
    // Empty text gives length 0, the same as a malformed start; the loops below call this only
    // while bytes remain.
    if (bytes.empty())
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t character = 0;
    // The lowest value each length may carry: anything below is an overlong form.
    char32_t lowest = 0;
    // C0 and C1 could only start overlong forms of values below 0x80, F5 and above only values
    // past 0x10FFFF, and 80 to BF are continuation bytes; all of them fall to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        lowest = 0x10000;
    } else {
        return {};
    }
    // A character cut off by the text's end is refused.
    if (bytes.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        character = (character << 6) | (byte(i) & 0x3F);
    }
    // E0 80 80 gives 0, below 0x800, an overlong form; ED A0 80 gives 0xD800, a surrogate; F4 90
    // 80 80 gives 0x110000; all three are refused.
    if (character < lowest || character > 0x10FFFF || isSurrogate(character))
        return {};
    return {character, length};
}

bool isValid(std::string_view bytes) {
    while (!bytes.empty()) {
        const Decoded next = decode(bytes);
        if (next.length == 0)
            return false;
        bytes.remove_prefix(next.length);
    }
    return true;
}

std::string withReplacement(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Decoded next = decode(bytes);
        // Only one byte is skipped, so reading starts again at the next byte: C3 41 gives U+FFFD
        // and then "A".
        if (next.length == 0) {
            append(out, kReplacementCharacter);
            bytes.remove_prefix(1);
        } else {
            // A well-formed character is copied as its own bytes, not encoded again.
            out.append(bytes.data(), next.length);
            bytes.remove_prefix(next.length);
        }
    }
    return out;
}

std::size_t characterCount(std::string_view bytes) {
    std::size_t count = 0;
    while (!bytes.empty()) {
        const Decoded next = decode(bytes);
        // The same steps as withReplacement, so the counts match what it shows; each pass moves at
        // least one byte, so the loop always ends.
        bytes.remove_prefix(next.length == 0 ? 1 : next.length);
        ++count;
    }
    return count;
}

} // namespace utf8
