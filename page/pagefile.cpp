#include "pagefile.h"

#include "common/kervistesterror.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <cstdio>
#include <share.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string displayPath(const std::filesystem::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void cannotCreate(const std::filesystem::path& file, int error) {
    throw KervisError("Cannot create file \"" + displayPath(file) + "\". " + std::strerror(error));
}

[[noreturn]] void streamWriteError() {
    throw KervisError("Stream write error");
}

#ifdef _WIN32

void replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    // Nobody else may open the file while it is being written.
    std::FILE* stream = _wfsopen(file.c_str(), L"wb", _SH_DENYRW);
    if (stream == nullptr)
        cannotCreate(file, errno);
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
    const bool flushed = std::fflush(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    if (written != bytes.size() || !flushed || !closed)
        streamWriteError();
}

#else

// The file is overwritten in place and then cut to its new length rather than
// truncated first: the content is the same, but a file system such as ext4
// flushes a file truncated to zero on its closing, which a page rewritten 75
// times in one analysis would pay for 75 times.
void replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        cannotCreate(file, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    bool complete = written == bytes.size();
    struct stat status {};
    // Only a regular file has a length to cut; a device such as a terminal has none.
    if (complete && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        complete = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed)
        streamWriteError();
}

#endif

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
    replaceFile(file, pageFileBytes(lines));
}
