// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

// The one error the program raises: it carries the text the user sees (UTF-8).
// A handler that meets it stops where it is; the error box shows the text and the
// program goes on, keeping whatever the handler had already changed.
class KervisError : public std::runtime_error {
public:
    explicit KervisError(const std::string& message)
        : std::runtime_error(message), message_(message) {}

    // The whole text, which may quote a NUL character that what() would end at.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// The text as the error box shows it: a full stop is added when the last
// character sorts after ".".
std::string errorBoxText(const std::string& message);

// "'%s' is not a valid integer value", the conversion error of a text that is no
// whole decimal number; `text` is UTF-8.
KervisError invalidIntegerError(const std::string& text);
