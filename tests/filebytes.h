// SPDX-License-Identifier: MIT
#pragma once

// A file's bytes as a test reads and writes them, whole and unconverted.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The bytes of `file`; empty when it cannot be read.
inline std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves exactly `bytes` in `file`.
inline void putBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
