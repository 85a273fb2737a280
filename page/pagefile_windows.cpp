// SPDX-License-Identifier: MIT
// The page file on Windows: paths are the system's own wide characters, never
// converted on their way to the system calls.
//
// The owner rule of the POSIX form (no link or file of another user is
// followed or written) is left out here. Making a symbolic link takes a
// privilege that ordinary users lack outside Developer Mode, so another user
// cannot plant one; and whether a file that another user left may be written
// or changed is its access list's business, which every open obeys, rather
// than its owner's. The page is held for exclusive access while it is written
// and kept from writers while it is read.
#include "pagefile.h"
#include "pagefile_system.h"

#include "common/widetext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

namespace pagefile {

std::string systemPathText(const std::filesystem::path& file) {
    return widetext::toUtf8(file.native());
}

// Created anew and truncated: a short write leaves what was written.
void replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    // Nobody else may open the file while it is being written.
    std::FILE* stream = _wfsopen(file.c_str(), L"wb", _SH_DENYRW);
    if (stream == nullptr)
        throwCannotCreate(file, std::strerror(errno));
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
    const bool flushed = std::fflush(stream) == 0;
    const bool closed = std::fclose(stream) == 0;
    if (written != bytes.size() || !flushed || !closed)
        throwStreamWriteError();
}

} // namespace pagefile

std::optional<std::string> readPageFile(const std::filesystem::path& file) {
    std::FILE* stream = _wfsopen(file.c_str(), L"rb", _SH_DENYWR);
    if (stream == nullptr)
        return std::nullopt;
    // Only a regular file is read: a device would be read without end.
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed)
        return std::nullopt;
    return bytes;
}
