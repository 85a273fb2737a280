// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

// A setting that turns something on or off. "true", "1", "yes" and "on", in
// any case, are on; "false", "0", "no", "off" and an empty value are off;
// anything else is neither, and the caller decides what that means.
std::optional<bool> switchValue(std::string_view text);
