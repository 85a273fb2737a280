// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

// Text as a person typed or pasted it into a field, made Windows-1251, the
// program's text: the one conversion of what the windows and the browser
// hand over. Both hold text as UTF-16 (a QString, a JavaScript string), which
// comes here as it is, unpaired surrogates included.
namespace typedtext {

// Each character with a Windows-1251 code becomes its byte. A character that
// shows nothing and has no code (kInvisibleCharacters) is dropped: chat
// programs and editors put them into copied text without a trace on screen.
// Every other character without a code, an unpaired surrogate included,
// becomes `replacement`, as the system's own conversion does: one unit for one
// character, never more.
std::string toCp1251(std::u16string_view text, char replacement = '?');

// Characters from `first` to `last`, both included.
struct CharacterRange {
    char32_t first;
    char32_t last;
};

// The characters that show nothing and have no code, which toCp1251 drops.
inline constexpr std::array<CharacterRange, 8> kInvisibleCharacters = {{
    {0x061C, 0x061C}, // the Arabic letter mark
    {0x180E, 0x180E}, // the Mongolian vowel separator
    {0x200B, 0x200F}, // zero-width space, non-joiner and joiner; the direction marks
    {0x202A, 0x202E}, // the direction embeddings and overrides
    {0x2060, 0x2064}, // the word joiner and the invisible operators
    {0x2066, 0x2069}, // the direction isolates
    {0xFE00, 0xFE0F}, // the variation selectors
    {0xFEFF, 0xFEFF}, // the byte-order mark
}};

// Whether `character` is one of those dropped.
bool isInvisible(char32_t character);

// Whether every character of `text` has a Windows-1251 code, as the nick and
// login fields take only such text: nothing is dropped or replaced in it.
bool isCp1251Text(std::u16string_view text);

// The user's decimal separator as the access numbers write it: the locale's
// separator as one Windows-1251 character, or "," where it has no such form.
char decimalSeparatorOf(std::u16string_view localeSeparator);

} // namespace typedtext
