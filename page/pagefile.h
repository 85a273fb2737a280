#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The page file: each line's Windows-1251 bytes followed by CR LF, nothing else.
std::string pageFileBytes(const std::vector<std::string>& lines);

// Creates `file` anew and writes the lines into it in one write. Throws
// KervisError "Cannot create file "<file>". <system text>" when the file cannot
// be created and "Stream write error" when not every byte reaches it.
void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines);
