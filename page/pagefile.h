// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The page file: each line's Windows-1251 bytes followed by CR LF, nothing else.
std::string pageFileBytes(const std::vector<std::string>& lines);

// Leaves exactly the lines' bytes in `file`, creating it when it is missing.
// Throws KervisError "Cannot create file "<file>". <reason>" when the file
// cannot be opened for writing or is not the user's to write, and "Stream write
// error" when not every byte reaches it; the file then holds the bytes that did.
// Never waits for a reader: a FIFO nobody reads fails at once.
void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The bytes of `file` when it is a regular file of the user's own; nothing
// otherwise (a device, a FIFO, another user's file, no file at all).
std::optional<std::string> readPageFile(const std::filesystem::path& file);
