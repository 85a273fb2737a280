// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/utf8.h"

#include <optional>
#include <string>
#include <string_view>

// UTF-8 as the UTF-16 a field holds, for the tests that type into one;
// nothing for text that is no UTF-8.
inline std::optional<std::u16string> utf16Of(std::string_view utf8) {
    std::u16string units;
    while (!utf8.empty()) {
        const utf8::Decoded next = utf8::decode(utf8);
        if (next.length == 0)
            return std::nullopt;
        if (next.character >= 0x10000) {
            const char32_t offset = next.character - 0x10000;
            units += static_cast<char16_t>(0xD800 + (offset >> 10));
            units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            units += static_cast<char16_t>(next.character);
        }
        utf8.remove_prefix(next.length);
    }
    return units;
}
