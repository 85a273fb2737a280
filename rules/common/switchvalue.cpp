// SPDX-License-Identifier: MIT
#include "switchvalue.h"

#include <algorithm>
#include <string>

std::optional<bool> switchValue(std::string_view text) {
    // A copy, so the caller's text is untouched; only A to Z are lowered, so "ON" becomes "on" and
    // other bytes stay.
    std::string lower(text);
    // ASCII only: every word of either list is.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const char* on : {"true", "1", "yes", "on"}) {
        if (lower == on)
            return true;
    }
    // The empty value matches "" and is off, but " on" with a space matches no word and gives
    // nothing.
    for (const char* off : {"false", "0", "no", "off", ""}) {
        if (lower == off)
            return false;
    }
    return std::nullopt;
}
