// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/kervistesterror.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

// A folder of the target's own for the files it writes, made on the first
// call, on tmpfs where there is one so that many writes stay cheap, and
// removed when the fuzzer exits.
inline const std::filesystem::path& fuzzWorkFolder(const char* target) {
    static const std::filesystem::path folder = [target] {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern =
            (base / ("kervistest-" + std::string(target) + "-fuzz-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            fuzzFailure("cannot create the work folder", pattern);
        return fs::path(pattern);
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(folder, ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return folder;
}
