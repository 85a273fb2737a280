// SPDX-License-Identifier: MIT
// Arbitrary bytes as a settings file, read as the program reads it and edited
// as the settings command edits it:
// - the program's reading of its values and of each secret's hash string
//   ends normally, and a hash string whose cost it reads is exactly the
//   string that cost and its parts make;
// - an edit that the command's check lets through gives a file from which
//   the program reads the curator side on and exactly the hashes written;
// - a file without quotes, backslashes or percent signs, the marks whose
//   reading reaches past one line or into a key, and without a section of no
//   name, is never refused.
// Each input gets files of its own in a folder on tmpfs where there is one:
// QSettings keeps what it read of a path while its size and time stay the
// same.
#include "fuzzcheck.h"
#include "system/secrets/secrethash.h"
#include "system/settingsfile/deploymentsettings.h"
#include "system/settingsfile/settingsfile.h"
#include "system/settingsfile/settingstext.h"
#include "system/settingsfile/settingswrite_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Hash strings of the shape the command writes, of no secret at all.
const std::string kHashA =
    "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'a');
const std::string kHashB =
    "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, 'B') + "$" + std::string(43, 'b');
const std::string kHashM =
    "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, 'M') + "$" + std::string(43, 'm');

const fs::path& workFolder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kervistest-settingsfile-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            fuzzFailure("cannot create the work folder", pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(workFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

void putBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The program's reading, with the user's file `text` and no system file, its
// lines on standard error dropped.
DeploymentSettings programReading(const fs::path& folder, std::string_view text) {
    const fs::path user = folder / "user";
    fs::create_directories(user / "Kervistest");
    putBytes(user / "Kervistest" / "kervistest.ini", text);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(user.string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromStdString((folder / "system").string()));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
    DeploymentSettings settings = readDeploymentSettings();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return settings;
}

// A hash string whose cost is read is exactly what that cost and its parts
// make, and only one of the command's cost is taken for the check.
void expectHashReadStrictly(const std::string& hash) {
    const std::optional<Argon2idCost> cost = argon2idCost(hash);
    if (cost) {
        const std::string parts = hash.substr(hash.size() - 67);
        const std::string rebuilt = "$argon2id$v=" + std::to_string(cost->version) +
                                    "$m=" + std::to_string(cost->memoryKiB) +
                                    ",t=" + std::to_string(cost->passes) +
                                    ",p=" + std::to_string(cost->lanes) + parts;
        fuzzExpect(rebuilt == hash, "a hash string read more loosely than its cost says", hash);
    }
    fuzzExpect(!isCuratorSecretHash(hash) || (cost && isWrittenCost(*cost)),
               "a hash string of another cost taken for the check", hash);
}

// A file that the command must never refuse: no quotes, backslashes or
// percent signs, and no section without a name, whose keys QSettings looks up
// as the general section's.
bool isPlain(std::string_view text) {
    if (text.find_first_of("\"\\%") != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.empty() && line.front() == '[') {
            // It ends at "]", or at a ";" that starts a comment.
            const std::string_view name = line.substr(1, line.find_first_of("];") - 1);
            if (name.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos)
                return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static unsigned long run = 0;
    const fs::path folder = workFolder() / std::to_string(++run);
    fs::create_directory(folder);

    const DeploymentSettings read = programReading(folder / "as-is", text);
    for (const std::string* hash : {&read.accessPrefixA, &read.accessPrefixB, &read.masterCode})
        expectHashReadStrictly(*hash);

    const std::vector<settingstext::Setting> lines = {{"AccessPrefixA", "\"" + kHashA + "\""},
                                                      {"AccessPrefixB", "\"" + kHashB + "\""},
                                                      {"MasterCode", "\"" + kHashM + "\""},
                                                      {"CuratorTools", "true"}};
    QMap<QString, QString> readBack;
    readBack.insert(QStringLiteral("AccessPrefixA"), QString::fromStdString(kHashA));
    readBack.insert(QStringLiteral("AccessPrefixB"), QString::fromStdString(kHashB));
    readBack.insert(QStringLiteral("MasterCode"), QString::fromStdString(kHashM));
    readBack.insert(QStringLiteral("CuratorTools"), QStringLiteral("true"));
    const std::string edited = settingstext::withSettings(text, lines, settingswrite::iniStyle());
    putBytes(folder / "original.ini", text);
    putBytes(folder / "edited.ini", edited);
    const bool taken =
        settingsfile::readsAsEdited(folder / "original.ini", folder / "edited.ini", readBack);
    if (taken) {
        const DeploymentSettings written = programReading(folder / "edited", edited);
        fuzzExpect(written.curatorTools, "the curator side is off in a file the command wrote",
                   edited);
        fuzzExpect(written.accessPrefixA == kHashA && written.accessPrefixB == kHashB &&
                       written.masterCode == kHashM,
                   "the program reads other hashes than the command wrote", edited);
    } else {
        fuzzExpect(!isPlain(text), "a plain settings file was refused", std::string(text));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
