// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The system's own words for a Windows error code (as GetLastError gives it),
// in the system's language, as UTF-8 and without the line end and full stop
// that FormatMessage puts after them; "ошибка N" where it has none. Only the
// _windows sources call it; it is built on Windows alone.
std::string windowsErrorText(unsigned long code);
