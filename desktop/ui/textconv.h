// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Windows-1251 bytes to a QString.
QString fromCp1251(std::string_view bytes);

// A field's text as the rules take typed text: its UTF-16 units as they are
// (rules/common/typedtext.h).
std::u16string typedText(const QString& text);

// A field's text in Windows-1251 by the one conversion of typed text
// (rules/common/typedtext.h): a character without a code becomes `replacement`.
std::string toCp1251(const QString& text, char replacement = '?');

// Whether every character of `text` has a Windows-1251 code.
bool isCp1251Text(const QString& text);
