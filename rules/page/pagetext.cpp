// SPDX-License-Identifier: MIT
#include "pagetext.h"

#include "rules/common/cp1251.h"

std::string pageFileBytes(const std::vector<std::string>& lines) {
    // Each line adds its bytes plus two for CR LF, so lines "ab" and "" reserve 4 + 2 = 6 bytes.
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string bytes;
    // The appends below then fill this reserved size.
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::string pageHtml(std::string_view pageBytes) {
    return cp1251::toUtf8(pageBytes);
}
