// SPDX-License-Identifier: MIT
#include "textconv.h"

#include "common/cp1251.h"

#include <QList>

QString fromCp1251(std::string_view bytes) {
    QString text;
    // Each byte yields exactly one UTF-16 unit, so the byte count is the text's final length.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes)
        text += QChar(static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(byte))));
    return text;
}

std::string toCp1251(const QString& text, char replacement) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is looked up once and
    // becomes one byte or one replacement, not two.
    for (const char32_t character : text.toUcs4()) {
        const auto byte = cp1251::fromUnicode(character);
        bytes += byte ? static_cast<char>(*byte) : replacement;
    }
    return bytes;
}

bool isCp1251Text(const QString& text) {
    for (const char32_t character : text.toUcs4()) {
        // The check stops at the first character without a code; an empty text counts as
        // Windows-1251 text.
        if (!cp1251::hasCode(character))
            return false;
    }
    return true;
}
