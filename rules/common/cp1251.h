// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1251, the single-byte code page all of the program's texts are kept in.
// The table lives here rather than in a toolkit converter so the core works the
// same on every platform.
namespace cp1251 {

// The Unicode character of a Windows-1251 byte; U+FFFD for 0x98, which has none.
char32_t toUnicode(unsigned char byte);

// The Windows-1251 byte of a Unicode character, or nothing when it has no code.
std::optional<unsigned char> fromUnicode(char32_t character);

bool hasCode(char32_t character);

// UTF-8 to Windows-1251; nothing when the text is not well-formed UTF-8
// (utf8::decode) or holds a character without a code.
std::optional<std::string> fromUtf8(std::string_view text);

// Windows-1251 to UTF-8.
std::string toUtf8(std::string_view bytes);

} // namespace cp1251
