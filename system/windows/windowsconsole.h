// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Text for a console or a redirected stream on Windows, as both programs
// write it. Only the _windows sources call it; it is built on Windows alone.
namespace windowsconsole {

// Whether `handle` (a HANDLE) is a console; its mode goes to `mode` when
// given.
bool isConsole(void* handle, unsigned long* mode = nullptr);

// Writes UTF-8 text to `handle` at once. A console shows its own code page's
// bytes (866 for Russian), so it gets the characters instead; a file or a
// pipe gets the UTF-8 bytes. False when not all of it was written.
bool writeText(void* handle, std::string_view text);

} // namespace windowsconsole
