// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/kervistesterror.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken promise of the code under test: libFuzzer takes the abort as a
// crash and keeps the input that caused it.
[[noreturn]] inline void fuzzFailure(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "\n%.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void fuzzExpect(bool condition, std::string_view what, std::string_view detail = {}) {
    if (!condition)
        fuzzFailure(what, detail);
}

// Whether the error carries exactly `message`, a NUL byte in it included
// (what() would end there).
inline bool carriesMessage(const KervisError& error, const std::string& message) {
    return error.message() == message;
}
