// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The page file: each line's Windows-1251 bytes followed by CR LF, nothing
// else, the last line included; no lines give no bytes.
std::string pageFileBytes(const std::vector<std::string>& lines);

// What a page view shows for the page file's bytes, as UTF-8: the file
// declares no character set and is Windows-1251 text, rendered as HTML.
std::string pageHtml(std::string_view pageBytes);
