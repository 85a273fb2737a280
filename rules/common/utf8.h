// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, as the program reads and writes it everywhere: one encoder and one
// strict decoder.
namespace utf8 {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of `character`; a surrogate or a value beyond
// U+10FFFF, which UTF-8 cannot carry, is appended as U+FFFD.
void append(std::string& out, char32_t character);

// One character read from the start of a text.
struct Decoded {
    char32_t character = 0;
    // How many bytes it took; 0 when the text does not start with a
    // well-formed character.
    std::size_t length = 0;
};

// The character at the start of `bytes`. Refuses what is not well-formed
// UTF-8: an overlong form, a surrogate, a value beyond U+10FFFF, a stray or
// missing continuation byte.
Decoded decode(std::string_view bytes);

// Whether all of `bytes` is well-formed UTF-8.
bool isValid(std::string_view bytes);

// The text with every byte that starts no well-formed character shown as
// U+FFFD, for showing text of unknown origin.
std::string withReplacement(std::string_view bytes);

// How many characters the text shows as withReplacement shows it: each
// well-formed character counts once, and so does each byte that starts none.
std::size_t characterCount(std::string_view bytes);

} // namespace utf8
