// SPDX-License-Identifier: MIT
// Arbitrary arguments, split at NUL bytes, as both programs' command lines.
// - The settings command's: a request it reads stands for exactly the
//   arguments given, as its own form writes them back; help and version only
//   alone.
// - The program's: its reading ends normally with one of its statuses, before
//   any window, whatever the bytes (no valid text of the locale, Qt's options
//   with and without values, "--" and "=" anywhere). Its answers go nowhere.
#include "desktop/app/commandline.h"
#include "fuzzcheck.h"
#include "settingscommand/settingsrequest.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The arguments a request is written with.
QStringList argumentsOf(const SettingsRequest& request) {
    switch (request.kind) {
    case SettingsRequest::Kind::Help:
        return {QStringLiteral("--help")};
    case SettingsRequest::Kind::Version:
        return {QStringLiteral("--version")};
    case SettingsRequest::Kind::Write:
        break;
    }
    if (request.system)
        return {QStringLiteral("--system")};
    if (request.file)
        return {QStringLiteral("--file"), *request.file};
    return {};
}

// The short forms of help and version, as written in the long one.
QStringList longForms(QStringList arguments) {
    if (arguments.size() == 1 && arguments[0] == QLatin1String("-h"))
        arguments[0] = QStringLiteral("--help");
    if (arguments.size() == 1 && arguments[0] == QLatin1String("-v"))
        arguments[0] = QStringLiteral("--version");
    return arguments;
}

// Standard output and error go nowhere while it lives.
class Silenced {
public:
    Silenced() {
        std::fflush(stdout);
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (int i = 0; i < 2; ++i) {
            saved_[i] = ::dup(i + 1);
            ::dup2(nowhere, i + 1);
        }
        ::close(nowhere);
    }
    ~Silenced() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            ::dup2(saved_[i], i + 1);
            ::close(saved_[i]);
        }
    }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    int saved_[2] = {-1, -1};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0)
        words.push_back(word);

    QStringList arguments;
    for (const std::string& each : words)
        arguments << QString::fromLocal8Bit(each.c_str());
    if (const std::optional<SettingsRequest> request = settingsRequest(arguments)) {
        fuzzExpect(argumentsOf(*request) == longForms(arguments),
                   "the settings command read a request that its arguments do not make",
                   arguments.join(QLatin1Char(' ')).toStdString());
    }

    std::vector<char*> argv;
    std::string program = "kervistest";
    argv.push_back(program.data());
    for (std::string& each : words)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    std::optional<int> status;
    {
        const Silenced silenced;
        status = handleCommandLine(static_cast<int>(argv.size() - 1), argv.data());
    }
    fuzzExpect(!status || *status == 0 || *status == 2,
               "the program's command line ended with a status it never gives");
    fuzzExpect(!words.empty() || !status, "a start without arguments does not go on");
    return 0;
}
