// SPDX-License-Identifier: MIT
// Arbitrary UTF-16 text, two bytes a unit, as a window or a browser hands
// over what a person typed or pasted, lone surrogates included, through the
// one reading of typed text. What it gives must hold one byte for each
// character that shows (a pair of surrogates is one, half a pair one), none for
// an invisible one; text that the fields take whole must come back from its
// bytes as it was, and any other text must not.
#include "fuzzcheck.h"
#include "rules/common/cp1251.h"
#include "rules/common/typedtext.h"

#include <cstdint>
#include <string>

namespace {

bool isLead(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isTrail(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The characters that show: a pair of surrogates counts once, half a pair
// once, an invisible character not at all.
std::size_t showingCharacters(const std::u16string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        if (isLead(text[i]) && i + 1 < text.size() && isTrail(text[i + 1])) {
            character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isLead(text[i]) || isTrail(text[i])) {
            ++count;
            continue;
        }
        count += typedtext::isInvisible(character) ? 0 : 1;
    }
    return count;
}

std::u16string fromCp1251(const std::string& bytes) {
    std::u16string text;
    for (const char byte : bytes)
        text += static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(byte)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    const std::string bytes = typedtext::toCp1251(text);
    fuzzExpect(bytes.size() == showingCharacters(text),
               "not one byte for each character that shows");
    const bool whole = typedtext::isCp1251Text(text);
    fuzzExpect(whole == (fromCp1251(bytes) == text),
               whole ? "text of Windows-1251 characters does not come back from its bytes"
                     : "text beyond Windows-1251 comes back from its bytes as it was");
    // A separator other than the comma is the one character typed.
    const char separator = typedtext::decimalSeparatorOf(text);
    if (separator != ',')
        fuzzExpect(bytes == std::string(1, separator),
                   "the decimal separator is not the one character typed");
    return 0;
}
