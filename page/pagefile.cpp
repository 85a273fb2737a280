// SPDX-License-Identifier: MIT
#include "pagefile.h"

#include "common/kervistesterror.h"
#include "pagefile_system.h"

namespace pagefile {

// Builds the message as the header promises: the path in double quotes, a full stop, then the
// reason.
void throwCannotCreate(const std::filesystem::path& file, const std::string& reason) {
    throw KervisError("Cannot create file \"" + systemPathText(file) + "\". " + reason);
}

void throwStreamWriteError() {
    throw KervisError("Stream write error");
}

} // namespace pagefile

// Each line gains two bytes for CR LF, so {"ab", ""} reserves and yields six bytes, "ab\r\n\r\n";
// no lines give an empty string.
std::string pageFileBytes(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    // The whole byte string is built before pagefile::replaceFile writes any of it.
    pagefile::replaceFile(file, pageFileBytes(lines));
}
