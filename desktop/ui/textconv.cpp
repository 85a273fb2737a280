// SPDX-License-Identifier: MIT
#include "textconv.h"

#include "rules/common/cp1251.h"
#include "rules/common/typedtext.h"

#include <QList>

// Each byte is mapped alone through the code table, so the result has exactly as many characters
// as the input has bytes.
QString fromCp1251(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes)
        text += QChar(static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(byte))));
    return text;
}

// The UTF-16 units are copied unchanged, surrogate pairs included; nothing is converted or
// normalised here.
std::u16string typedText(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Both the conversion and the check go through typedText, so they judge the same units.
std::string toCp1251(const QString& text, char replacement) {
    return typedtext::toCp1251(typedText(text), replacement);
}

bool isCp1251Text(const QString& text) {
    return typedtext::isCp1251Text(typedText(text));
}
