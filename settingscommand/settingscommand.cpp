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
#include "rules/common/utf8.h"
#include "rules/common/version.h"
#include "system/console/commandarguments.h"
#include "system/console/consoletext.h"
#include "system/console/terminal.h"
#include "system/secrets/secrethash.h"
#include "system/settingsfile/settingsfile.h"
#include "system/settingsfile/sharedsettings_system.h"
#include "system/settingsfile/writeprobe_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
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

Secrets askOnTerminal() {
    Secrets secrets;
    const terminal::EchoOff echoOff;
    for (const SecretKind& kind : kSecrets) {
        auto secret = std::make_unique<SecretLine>();
        SecretLine repeated;
        prompt(kind.name() + " (" + std::to_string(kind.length) + " симв.): ");
        if (!readLine(*secret))
            throw Failure("ввод прерван, ничего не записано");
        prompt("Повторите " + kind.name() + ": ");
        if (!readLine(repeated))
            throw Failure("ввод прерван, ничего не записано");
        if (!(*secret == repeated))
            throw Failure(kind.name() + ": введённые значения не совпадают");
        secrets.push_back(std::move(secret));
    }
    return secrets;
}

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
    return secrets;
}

// The shape the check needs; the message names the secret, never its text.
void checkShape(const SecretKind& kind, const SecretLine& secret) {
    const std::string shape =
        "нужно ровно " + std::to_string(kind.length) + " печатных символов ASCII (от пробела до ~)";
    // Counted in characters, as the user typed them: seven Cyrillic letters
    // are seven, of the wrong set, not fourteen.
    if (secret.characters() != kind.length)
        throw Failure(kind.name() + ": " + shape +
                      ", введено символов: " + std::to_string(secret.characters()));
    if (secret.length() != kind.length || !isPrintableAscii(secret.text()))
        throw Failure(kind.name() + ": " + shape + ", а введён символ вне этого набора");
}

struct Options {
    bool system = false;
    std::optional<QString> file;
};

std::optional<Options> parseOptions(const QStringList& arguments) {
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--system") && !options.file) {
            options.system = true;
        } else if (argument == QLatin1String("--file") && i + 1 < arguments.size() &&
                   !options.system && !options.file) {
            options.file = arguments[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The same file the program reads (system/settingsfile/settingsfile.h), or the one
// --file names.
std::unique_ptr<QSettings> openSettings(const Options& options) {
    if (options.file)
        return settingsfile::openFile(*options.file);
    return settingsfile::open(options.system ? settingsfile::Scope::System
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

// QSettings tells only that the write failed, an access error even when the
// disk is full: a trial write of as many bytes into the file's folder gets
// the system's own reason. The old file is still whole then.
std::string whyNotWritten(const QSettings& settings, const std::vector<std::string>& hashes) {
    if (settings.status() != QSettings::AccessError)
        return {};
    const QFileInfo file(settings.fileName());
    // The old file and the new lines, with room for the switch and the section.
    std::size_t bytes = static_cast<std::size_t>(file.exists() ? file.size() : 0) + 64;
    for (std::size_t i = 0; i < hashes.size(); ++i)
        bytes += static_cast<std::size_t>(kSecrets[i].key.size()) + hashes[i].size() + 4;
    const std::string reason =
        writeprobe::reasonText(writeprobe::tryWrite(file.filesystemAbsolutePath(), bytes));
    // A trial that went through leaves QSettings's own word.
    return ": " + (reason.empty() ? std::string("нет доступа") : reason);
}

int run(const QStringList& arguments) {
    const auto alone = [&](const char* longName, const char* shortName) {
        return arguments.size() == 1 && (arguments[0] == QLatin1String(longName) ||
                                         arguments[0] == QLatin1String(shortName));
    };
    if (alone("--help", "-h")) {
        consoletext::write(consoletext::Stream::Output, kUsage);
        return 0;
    }
    if (alone("--version", "-v")) {
        consoletext::write(consoletext::Stream::Output,
                           std::string("kervistest-settings ") + kProgramVersion + "\n");
        return 0;
    }
    const std::optional<Options> options = parseOptions(arguments);
    if (!options) {
        consoletext::write(consoletext::Stream::Error, kUsage);
        return kExitUsage;
    }
    // The system's file, by --system or by its folder's path, is for every
    // user: its folder and the file are readable by all, whatever the umask.
    const bool shared = options->system || (options->file && inSystemFolder(*options->file));
    const std::unique_ptr<QSettings> settings = openSettings(*options);
    if (shared)
        refuseUnlessSharedFolderIsSafe(settings->fileName());
    if (!sodiumReady())
        throw Failure("не удалось инициализировать libsodium");

    std::vector<std::string> hashes;
    {
        const Secrets secrets = terminal::inputIsTerminal() ? askOnTerminal() : readFromInput();
        // All three are checked before anything is hashed or written.
        for (std::size_t i = 0; i < secrets.size(); ++i)
            checkShape(kSecrets[i], *secrets[i]);
        for (const auto& secret : secrets) {
            hashes.push_back(hashCuratorSecret(secret->text()));
            secret->wipe();
        }
    }

    // The system's file holds only hashes, which every user's program must
    // read. A file of the user's own is for that user alone from its first
    // byte.
    sharedsettings::createFilesFor(shared ? sharedsettings::Readers::Everyone
                                          : sharedsettings::Readers::OwnerOnly);
    const QFile::Permissions mode =
        shared ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
               : QFile::ReadOwner | QFile::WriteOwner;
    // A file that is there already keeps its mode through the write, so a
    // private one is made private before the new hashes go into it.
    if (!shared && QFile::exists(settings->fileName()))
        QFile::setPermissions(settings->fileName(), mode);
    // The system's folder as the installer makes it, whoever made it first:
    // only the administrators change it, every user reads it.
    const QFileInfo written(settings->fileName());
    if (shared)
        sharedsettings::secureSharedFolder(written.filesystemAbsolutePath());
    for (std::size_t i = 0; i < hashes.size(); ++i)
        settings->setValue(kSecrets[i].key, QString::fromLatin1(hashes[i].c_str()));
    settings->setValue(settingsfile::kCuratorTools, true);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw Failure("не удалось записать файл " + nativeText(settings->fileName()) +
                      whyNotWritten(*settings, hashes));
    QFile::setPermissions(settings->fileName(), mode);
    if (shared)
        sharedsettings::giveToMachine(written.filesystemAbsoluteFilePath());
    consoletext::write(consoletext::Stream::Output,
                       "Записан файл настроек: " + nativeText(settings->fileName()) + "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(commandArguments(argc, argv));
    } catch (const std::exception& error) {
        terminal::restoreTerminal();
        consoletext::write(consoletext::Stream::Error,
                           std::string("kervistest-settings: ") + error.what() + "\n");
        return kExitFailure;
    }
}
