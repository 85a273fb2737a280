// SPDX-License-Identifier: MIT
// kervistest-settings: writes the curator check's secrets into the settings file
// the program reads, as Argon2id hashes, and turns the curator tools on.
//
//   kervistest-settings [--system | --file PATH]
//   kervistest-settings --help | --version
//
// On a terminal it asks for each secret twice without echo; otherwise it reads
// AccessPrefixA, AccessPrefixB and MasterCode from standard input, one a line.

#include "rules/access/curatorcheck.h"
#include "rules/common/kervistesterror.h"
#include "rules/common/utf8.h"
#include "rules/common/version.h"
#include "settingscommand/settingsrequest.h"
#include "system/console/commandarguments.h"
#include "system/console/consoletext.h"
#include "system/console/terminal.h"
#include "system/pagefile/filesizesignal.h"
#include "system/secrets/secrethash.h"
#include "system/settingsfile/settingsfile.h"
#include "system/settingsfile/settingstext.h"
#include "system/settingsfile/settingswrite_system.h"
#include "system/settingsfile/sharedsettings_system.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <sodium.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

const char* const kUsage = "Использование: kervistest-settings [--system | --file ПУТЬ]\n"
                           "  Записывает AccessPrefixA, AccessPrefixB и MasterCode в файл\n"
                           "  настроек Kervistest (в виде хешей Argon2id) и CuratorTools=true.\n"
                           "  Без параметров: файл пользователя; --system: системный файл;\n"
                           "  --file ПУТЬ: указанный файл (в папке системного файла он, как\n"
                           "  системный, доступен для чтения всем, иначе только владельцу).\n"
                           "  С терминала секреты вводятся без эха, каждый дважды; иначе\n"
                           "  читаются из стандартного ввода по одному в строке, в этом порядке.\n"
                           "  --help: эта справка; --version: версия программы.\n";

struct SecretKind {
    const QString& key;
    std::size_t length;
    std::string name() const { return key.toStdString(); }
};
const SecretKind kSecrets[] = {{settingsfile::kAccessPrefixA, kAccessPrefixLength},
                               {settingsfile::kAccessPrefixB, kAccessPrefixLength},
                               {settingsfile::kMasterCode, kMasterCodeLength}};

class Failure : public std::exception {
public:
    explicit Failure(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A secret in locked memory of its own, wiped when it goes.
class SecretLine {
public:
    static constexpr std::size_t kCapacity = 256;

    SecretLine() : data_(static_cast<char*>(sodium_malloc(kCapacity))) {
        if (data_ == nullptr)
            throw Failure("нет памяти для секретов");
    }
    ~SecretLine() {
        wipe();
        sodium_free(data_);
    }
    SecretLine(const SecretLine&) = delete;
    SecretLine& operator=(const SecretLine&) = delete;

    // Past the capacity only the length and a rough count of characters grow:
    // such a line has the wrong shape in any case.
    void push(char character) {
        if (length_ < kCapacity)
            data_[length_] = character;
        else if ((static_cast<unsigned char>(character) & 0xC0) != 0x80)
            ++charactersPastCapacity_;
        ++length_;
    }
    void dropLast() { length_ = length_ > 0 ? length_ - 1 : 0; }
    char last() const { return length_ > 0 && length_ <= kCapacity ? data_[length_ - 1] : '\0'; }
    std::size_t length() const { return length_; }
    // The characters typed, as a terminal shows them: UTF-8's, or one a byte
    // of a console's single-byte code page.
    std::size_t characters() const {
        return utf8::characterCount(text()) + charactersPastCapacity_;
    }
    std::string_view text() const { return {data_, length_ < kCapacity ? length_ : kCapacity}; }
    bool operator==(const SecretLine& other) const {
        return length_ == other.length_ &&
               sodium_memcmp(data_, other.data_, length_ < kCapacity ? length_ : kCapacity) == 0;
    }
    void wipe() {
        sodium_memzero(data_, kCapacity);
        length_ = 0;
        charactersPastCapacity_ = 0;
    }

private:
    char* data_;
    std::size_t length_ = 0;
    std::size_t charactersPastCapacity_ = 0;
};

// Reads one line from standard input straight into `line`, byte by byte, so no
// stdio buffer keeps a copy. False at the end of input with nothing read.
bool readLine(SecretLine& line) {
    bool readAny = false;
    for (;;) {
        char character;
        if (!terminal::readInputByte(character))
            return readAny;
        readAny = true;
        if (character == '\n')
            break;
        line.push(character);
    }
    // A line ended by CR LF.
    if (line.last() == '\r')
        line.dropLast();
    return true;
}

void prompt(const std::string& text) {
    consoletext::write(consoletext::Stream::Error, text);
}

using Secrets = std::vector<std::unique_ptr<SecretLine>>;

// What is wrong with the shape of a secret, naming the secret, never its
// text; nothing when it has the shape the check needs.
std::optional<std::string> shapeFault(const SecretKind& kind, const SecretLine& secret) {
    const std::string shape =
        "нужно ровно " + std::to_string(kind.length) + " печатных символов ASCII (от пробела до ~)";
    // Counted in characters, as the user typed them: seven Cyrillic letters
    // are seven, of the wrong set, not fourteen.
    if (secret.characters() != kind.length)
        return kind.name() + ": " + shape +
               ", введено символов: " + std::to_string(secret.characters());
    if (secret.length() != kind.length || !isPrintableAscii(secret.text()))
        return kind.name() + ": " + shape + ", а введён символ вне этого набора";
    return std::nullopt;
}

// How many times a secret is asked for on the terminal before the command
// gives up: an entry of the wrong shape, or a repeat that differs, asks for
// that secret again.
constexpr int kTries = 3;

Secrets askOnTerminal() {
    Secrets secrets;
    const terminal::EchoOff echoOff;
    for (const SecretKind& kind : kSecrets) {
        auto secret = std::make_unique<SecretLine>();
        for (int attempt = 1;; ++attempt) {
            secret->wipe();
            SecretLine repeated;
            prompt(kind.name() + " (" + std::to_string(kind.length) + " симв.): ");
            if (!readLine(*secret))
                throw Failure("ввод прерван, ничего не записано");
            std::optional<std::string> fault = shapeFault(kind, *secret);
            if (!fault) {
                prompt("Повторите " + kind.name() + ": ");
                if (!readLine(repeated))
                    throw Failure("ввод прерван, ничего не записано");
                if (*secret == repeated)
                    break;
                fault = kind.name() + ": введённые значения не совпадают";
            }
            if (attempt == kTries)
                throw Failure(*fault + "; попыток: " + std::to_string(kTries) +
                              ", ничего не записано");
            prompt(*fault + "; введите ещё раз (осталось попыток: " +
                   std::to_string(kTries - attempt) + ")\n");
        }
        secrets.push_back(std::move(secret));
    }
    return secrets;
}

// All three are read, then checked, before anything is hashed or written.
Secrets readFromInput() {
    Secrets secrets;
    for (const SecretKind& kind : kSecrets) {
        auto secret = std::make_unique<SecretLine>();
        if (!readLine(*secret))
            throw Failure("ожидались три строки (AccessPrefixA, AccessPrefixB, MasterCode), "
                          "нет строки для " +
                          kind.name());
        secrets.push_back(std::move(secret));
    }
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        if (const std::optional<std::string> fault = shapeFault(kSecrets[i], *secrets[i]))
            throw Failure(*fault);
    }
    return secrets;
}

// The file the command writes: the program's own, the user's or the system's,
// or the one --file names, as the user named it.
QString targetFile(const SettingsRequest& request) {
    if (request.file)
        return *request.file;
    return settingsfile::fileName(request.system ? settingsfile::Scope::System
                                                 : settingsfile::Scope::User);
}

// Whether `file` lies in the system file's folder, as `sudo kervistest-settings
// --file /etc/xdg/Kervistest/kervistest.ini` puts it: every user's program
// reads it there, so it is written as the system's file is.
bool inSystemFolder(const QString& file) {
    const auto folderOf = [](const QString& path) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        return folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.filePath());
    };
    return folderOf(file) == folderOf(settingsfile::fileName(settingsfile::Scope::System));
}

std::string nativeText(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

std::string notWritten(const QString& file) {
    return "не удалось записать файл " + nativeText(QFileInfo(file).absoluteFilePath()) + ": ";
}

// The system's file is for every user: only an administrator writes it, and
// only into a folder that no other user made (on Windows; see
// system/settingsfile/sharedsettings.h). Asked before the secrets are.
void refuseUnlessSharedFolderIsSafe(const QString& fileName) {
    const QFileInfo file(fileName);
    const std::optional<std::string> refusal = sharedsettings::writeRefusal(
        sharedsettings::runsElevated(), nativeText(file.absolutePath()),
        sharedsettings::ownerOf(file.filesystemAbsolutePath()), sharedsettings::processAccount());
    if (refusal)
        throw Failure(*refusal);
}

// A folder, a device, a FIFO, a socket or a link that another user could
// have made is refused before anything is touched, and so is a place the
// system will not let the command look at.
void refuseUnlessWritable(const QString& file, const settingswrite::Place& place) {
    if (const std::optional<std::string> refusal = settingswrite::refusal(place.found()))
        throw Failure(notWritten(file) + *refusal);
}

// Writes the hashes and the switch into `file`, every other line of it as it
// was: the new text is staged beside the file, read back as the program reads
// a settings file, and only then renamed over the file. A failure at any step
// leaves the file byte for byte as it was.
void writeSettings(const QString& file, const std::vector<std::string>& hashes, bool shared) {
    settingswrite::Place place(QFileInfo(file).filesystemFilePath());
    refuseUnlessWritable(file, place);
    std::vector<settingstext::Setting> lines;
    QMap<QString, QString> readBack;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        // In quotes: the commas of a hash would otherwise make it a list.
        lines.push_back({kSecrets[i].name(), "\"" + hashes[i] + "\""});
        readBack.insert(kSecrets[i].key, QString::fromLatin1(hashes[i].c_str()));
    }
    lines.push_back({settingsfile::kCuratorTools.toStdString(), "true"});
    readBack.insert(settingsfile::kCuratorTools, QStringLiteral("true"));
    const std::string& before = place.found().bytes;
    const std::string after = settingstext::withSettings(before, lines, settingswrite::iniStyle());
    // The system's file holds only hashes, which every user's program must
    // read. A file of the user's own is for that user alone from its first
    // byte.
    const settingswrite::Readers readers =
        shared ? settingswrite::Readers::Everyone : settingswrite::Readers::OwnerOnly;
    try {
        // The edited text first: the folders made for it are its readers'.
        const std::filesystem::path edited = place.stage(after, readers);
        const std::filesystem::path original =
            place.stage(before, settingswrite::Readers::OwnerOnly);
        if (!settingsfile::readsAsEdited(original, edited, readBack))
            throw Failure(notWritten(file) +
                          "его прочие строки не остались бы такими, как были (проверьте кавычки, "
                          "строки с «\\» в конце и ключи с «%»); ничего не записано");
        if (shared)
            sharedsettings::giveToMachine(edited);
        place.commit(edited);
    } catch (const KervisError& error) {
        throw Failure(notWritten(file) + error.message());
    }
}

int run(const QStringList& arguments) {
    const std::optional<SettingsRequest> request = settingsRequest(arguments);
    if (!request) {
        consoletext::write(consoletext::Stream::Error, kUsage);
        return kExitUsage;
    }
    if (request->kind == SettingsRequest::Kind::Help) {
        consoletext::write(consoletext::Stream::Output, kUsage);
        return 0;
    }
    if (request->kind == SettingsRequest::Kind::Version) {
        consoletext::write(consoletext::Stream::Output,
                           std::string("kervistest-settings ") + kProgramVersion + "\n");
        return 0;
    }
    const QString file = targetFile(*request);
    // The system's file, by --system or by its folder's path, is for every
    // user: its folder and the file are readable by all, whatever the umask.
    const bool shared = request->system || (request->file && inSystemFolder(*request->file));
    if (shared)
        refuseUnlessSharedFolderIsSafe(file);
    refuseUnlessWritable(file, settingswrite::Place(QFileInfo(file).filesystemFilePath()));
    if (!sodiumReady())
        throw Failure("не удалось инициализировать libsodium");

    std::vector<std::string> hashes;
    {
        const Secrets secrets = terminal::inputIsTerminal() ? askOnTerminal() : readFromInput();
        for (const auto& secret : secrets) {
            hashes.push_back(hashCuratorSecret(secret->text()));
            secret->wipe();
        }
    }

    // The system's folder as the installer makes it, whoever made it first:
    // only the administrators change it, every user reads it.
    if (shared)
        sharedsettings::secureSharedFolder(QFileInfo(file).filesystemAbsolutePath());
    writeSettings(file, hashes, shared);
    consoletext::write(consoletext::Stream::Output,
                       "Записан файл настроек: " + nativeText(QFileInfo(file).absoluteFilePath()) +
                           "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit (ulimit -f) fails with its reason, as any
    // other failed write, instead of ending the command half-way.
    filesizesignal::ignore();
    try {
        return run(commandArguments(argc, argv));
    } catch (const std::exception& error) {
        terminal::restoreTerminal();
        consoletext::write(consoletext::Stream::Error,
                           std::string("kervistest-settings: ") + error.what() + "\n");
        return kExitFailure;
    }
}
