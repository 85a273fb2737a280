// SPDX-License-Identifier: MIT
#include "typedtext.h"

#include "rules/common/cp1251.h"

#include <algorithm>

namespace typedtext {

namespace {

bool isLeadSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isTrailSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

// A linear search over the ranges, each including both of its ends.
bool isInvisible(char32_t character) {
    return std::any_of(kInvisibleCharacters.begin(), kInvisibleCharacters.end(),
                       [character](const CharacterRange& range) {
                           return character >= range.first && character <= range.last;
                       });
}

std::string toCp1251(std::u16string_view text, char replacement) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t character = unit;
        // A lead unit followed by a trail unit is read as one character, and i skips the trail:
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which then meets one lookup
        // and yields at most one replacement.
        if (isLeadSurrogate(unit) && i + 1 < text.size() && isTrailSurrogate(text[i + 1])) {
            character = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isLeadSurrogate(unit) || isTrailSurrogate(unit)) {
            // Half a character: the other half is not taken along with it.
            bytes += replacement;
            continue;
        }
        // Dropped before the lookup, so an invisible character never turns into the replacement.
        if (isInvisible(character))
            continue;
        const auto byte = cp1251::fromUnicode(character);
        bytes += byte ? static_cast<char>(*byte) : replacement;
    }
    return bytes;
}

bool isCp1251Text(std::u16string_view text) {
    for (const char16_t unit : text) {
        // Every character with a code lies in the basic plane: half a pair,
        // or a pair, is no such character.
        if (isLeadSurrogate(unit) || isTrailSurrogate(unit) || !cp1251::hasCode(unit))
            return false;
    }
    return true;
}

char decimalSeparatorOf(std::u16string_view localeSeparator) {
    // '\0' marks a character without a code; only a single nonzero byte is accepted, so "." gives
    // '.', while an empty separator or a two-character one gives ','.
    const std::string separator = toCp1251(localeSeparator, '\0');
    return separator.size() == 1 && separator[0] != '\0' ? separator[0] : ',';
}

} // namespace typedtext
