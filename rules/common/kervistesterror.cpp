// SPDX-License-Identifier: MIT
#include "kervistesterror.h"

std::string errorBoxText(const std::string& message) {
    if (message.empty())
        return message;
    // Any byte of a multi-byte UTF-8 character is above 0x7F, so comparing the
    // last byte orders the last character as a whole.
    const auto last = static_cast<unsigned char>(message.back());
    return last > '.' ? message + "." : message;
}

KervisError invalidIntegerError(const std::string& text) {
    return KervisError("'" + text + "' is not a valid integer value");
}
