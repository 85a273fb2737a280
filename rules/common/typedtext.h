// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Text as a person typed or pasted it into a field, made Windows-1251, the
// program's text: the one conversion of what the windows and the browser
// hand over. Both hold text as UTF-16 (a QString, a JavaScript string), which
// comes here as it is, unpaired surrogates included.
namespace typedtext {

// Each character with a Windows-1251 code becomes its byte. A character that
// shows nothing and has no code is dropped: the byte-order mark U+FEFF, the
// zero-width characters U+200B to U+200D and U+2060, the direction marks and
// embeddings (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
// the invisible operators U+2061 to U+2064, the Mongolian vowel separator
// U+180E and the variation selectors U+FE00 to U+FE0F; chat programs and
// editors put them into copied text without a trace on screen. Every other
// character without a code, an unpaired surrogate included, becomes
// `replacement`, as the system's own conversion does: one unit for one
// character, never more.
std::string toCp1251(std::u16string_view text, char replacement = '?');

// Whether `character` is one of those dropped.
bool isInvisible(char32_t character);

// Whether every character of `text` has a Windows-1251 code, as the nick and
// login fields take only such text: nothing is dropped or replaced in it.
bool isCp1251Text(std::u16string_view text);

// The user's decimal separator as the access numbers write it: the locale's
// separator as one Windows-1251 character, or "," where it has no such form.
char decimalSeparatorOf(std::u16string_view localeSeparator);

} // namespace typedtext
