// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Wide text, as Windows passes paths, messages and command lines (UTF-16 in
// wchar_t; one code point a wchar_t where wchar_t is 32 bits), and UTF-8.
namespace widetext {

// A lone surrogate, which a Windows file name may hold, becomes U+FFFD.
std::string toUtf8(std::wstring_view wide);

// Malformed UTF-8 becomes U+FFFD.
std::wstring fromUtf8(std::string_view utf8);

} // namespace widetext
