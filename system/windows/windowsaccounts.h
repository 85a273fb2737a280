// SPDX-License-Identifier: MIT
#pragma once

// The SIDs of Windows' own accounts, the same on every machine, as text.
namespace windowsaccounts {

inline constexpr const char kAdministrators[] = "S-1-5-32-544";
inline constexpr const char kLocalSystem[] = "S-1-5-18";

} // namespace windowsaccounts
