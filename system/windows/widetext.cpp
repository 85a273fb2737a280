// SPDX-License-Identifier: MIT
#include "widetext.h"

#include "rules/common/utf8.h"

namespace widetext {

namespace {

// Where wchar_t is 16 bits the text is UTF-16, and surrogate pairs must be joined or split; where
// it is 32 bits, each wchar_t is already a code point.
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string toUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t character = static_cast<char32_t>(wide[i]);
        // A high surrogate joins only with a low one right after it; for example, D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (kWideIsUtf16 && isHighSurrogate(character) && i + 1 < wide.size() &&
            isLowSurrogate(static_cast<char32_t>(wide[i + 1]))) {
            const auto low = static_cast<char32_t>(wide[++i]);
            character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
        }
        // A lone surrogate is appended as U+FFFD.
        utf8::append(out, character);
    }
    return out;
}

std::wstring fromUtf8(std::string_view utf8Text) {
    std::wstring out;
    out.reserve(utf8Text.size());
    while (!utf8Text.empty()) {
        const utf8::Decoded next = utf8::decode(utf8Text);
        // A decoded length of 0 marks malformed input: one byte is skipped and U+FFFD is written,
        // so the loop always advances.
        const char32_t character = next.length == 0 ? utf8::kReplacementCharacter : next.character;
        utf8Text.remove_prefix(next.length == 0 ? 1 : next.length);
        // Code points above 0xFFFF are split into a pair; 0x1F600 gives 0xD800 + 0x3D = D83D and
        // 0xDC00 + 0x200 = DE00.
        if (kWideIsUtf16 && character >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(character);
        }
    }
    return out;
}

} // namespace widetext
