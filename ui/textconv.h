// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Windows-1251 bytes to a QString.
QString fromCp1251(std::string_view bytes);

// A QString to Windows-1251 bytes; a character without a code becomes
// `replacement`, as the system's own conversion does.
std::string toCp1251(const QString& text, char replacement = '?');

// Whether every character of `text` has a Windows-1251 code.
bool isCp1251Text(const QString& text);
