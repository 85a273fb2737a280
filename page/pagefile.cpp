#include "pagefile.h"

#include "common/kervistesterror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <share.h>
#endif

namespace {

std::string displayPath(const std::filesystem::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* createExclusive(const std::filesystem::path& file) {
#ifdef _WIN32
    // Nobody else may open the file while it is being written.
    return _wfsopen(file.c_str(), L"wb", _SH_DENYRW);
#else
    return std::fopen(file.c_str(), "wb");
#endif
}

} // namespace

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
    std::FILE* stream = createExclusive(file);
    if (stream == nullptr) {
        const int error = errno;
        throw KervisError("Cannot create file \"" + displayPath(file) + "\". " +
                          std::strerror(error));
    }
    const std::string bytes = pageFileBytes(lines);
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // A full disk may only show when the buffered bytes are flushed on closing.
    const bool flushed = std::fflush(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    if (written != bytes.size() || !flushed || !closed)
        throw KervisError("Stream write error");
}
