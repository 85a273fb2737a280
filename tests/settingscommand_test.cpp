// SPDX-License-Identifier: MIT
// kervistest-settings run as a deployment runs it, then its file read back the
// way the program reads it.

#include "otheruser_posix.h"
#include "programcommand.h"
#include "rules/access/curatorcheck.h"
#include "rules/common/version.h"
#include "settingsfixture.h"
#include "system/secrets/curatorsecrets.h"
#include "system/settingsfile/deploymentsettings.h"
#include "terminalsession_posix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kCommand = KERVISTEST_SETTINGS_COMMAND;
const char* const kModeProbe = KERVISTEST_MODE_PROBE;
const char* const kInterruptProbe = KERVISTEST_INTERRUPT_PROBE;
const char* const kFullDiskProbe = KERVISTEST_FULL_DISK_PROBE;

// Secrets of these tests only.
const std::string kPrefixA = "Tst-A7x";
const std::string kPrefixB = "tst B#9";
const std::string kMaster = "M@st3r";
// The three secrets as a script hands them over.
const std::string kScripted = kPrefixA + "\n" + kPrefixB + "\n" + kMaster + "\n";

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// How the command is started beyond its arguments and input.
struct Launch {
    std::optional<mode_t> umask;
    // "NAME=value" entries added to the environment.
    QStringList environment;
    // A file-size limit (ulimit -f) in bytes.
    std::optional<rlim_t> fileSizeLimit = std::nullopt;
};

// The mode bits of a file or folder in octal, as ls -l's numbers go; "none"
// when it is not there.
std::string modeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

// The environment of this process, XDG_CONFIG_HOME set to `home`.
std::vector<std::string> environmentWithHome(const std::string& home) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("XDG_CONFIG_HOME=" + home);
    return environment;
}

// The command's own folder for the user's file is the fixture's: the
// program's reading in the test goes there too, never to the machine's files.
class SettingsCommandTest : public SettingsFixture {
protected:
    QString otherFile() const {
        return QDir(userFolder()).filePath(QStringLiteral("elsewhere/deploy.ini"));
    }

    // The command on a terminal of its own, its environment this process's
    // with `extra` added.
    TerminalSession::Options onTerminal(const std::vector<std::string>& extra = {},
                                        bool underShell = false, bool closedErrorPipe = false) {
        TerminalSession::Options options;
        options.environment = environmentWithHome(userFolder().toStdString());
        options.environment.insert(options.environment.end(), extra.begin(), extra.end());
        options.underShell = underShell;
        options.closedErrorPipe = closedErrorPipe;
        return options;
    }

    // The command with its standard input, output and error on pipes: the
    // input written whole, then closed, and everything it wrote read until
    // it ends. Started with fork and exec rather than QProcess, which starts
    // nothing under Debian 12's qemu-user (Qt asks clone() for a pidfd).
    CommandRun run(const QStringList& arguments, const std::string& input,
                   const Launch& launch = {}) {
        std::vector<std::string> environment = environmentWithHome(userFolder().toStdString());
        for (const QString& entry : launch.environment) {
            const std::string text = entry.toStdString();
            const std::string name = text.substr(0, text.find('=') + 1);
            environment.erase(std::remove_if(environment.begin(), environment.end(),
                                             [&](const std::string& existing) {
                                                 return existing.rfind(name, 0) == 0;
                                             }),
                              environment.end());
            environment.push_back(text);
        }
        std::vector<std::string> command = programCommand(kCommand);
        for (const QString& argument : arguments)
            command.push_back(QFile::encodeName(argument).toStdString());
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (std::string& word : command)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        CommandRun result;
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return result;
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (const int end : {in[0], in[1], out[0], out[1], err[0], err[1]})
                close(end);
            if (launch.umask)
                ::umask(*launch.umask);
            if (launch.fileSizeLimit) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *launch.fileSizeLimit;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                // As a shell starts it, whatever the suite inherited.
                std::signal(SIGXFSZ, SIG_DFL);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (child < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            for (const int end : {in[1], out[0], err[0]})
                close(end);
            return result;
        }
        // A command that ends without reading its input must not end the
        // test with SIGPIPE: the write fails instead.
        struct sigaction ignore {
        }, saved{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &saved);
        std::size_t written = 0;
        if (input.empty()) {
            close(in[1]);
            in[1] = -1;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (out[0] >= 0 || err[0] >= 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the command did not end within 30 s";
                kill(child, SIGKILL);
                break;
            }
            pollfd ends[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
            if (poll(ends, 3, 100) <= 0)
                continue;
            if (in[1] >= 0 && ends[0].revents != 0) {
                // No more than the pipe takes without blocking.
                const std::size_t chunk = std::min<std::size_t>(input.size() - written, PIPE_BUF);
                const ssize_t n = write(in[1], input.data() + written, chunk);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                if (n < 0 || written == input.size()) {
                    close(in[1]);
                    in[1] = -1;
                }
            }
            int* const readEnds[] = {&out[0], &err[0]};
            std::string* const texts[] = {&result.out, &result.err};
            for (int i = 0; i < 2; ++i) {
                if (*readEnds[i] < 0 || ends[i + 1].revents == 0)
                    continue;
                char buffer[4096];
                const ssize_t got = read(*readEnds[i], buffer, sizeof buffer);
                if (got > 0) {
                    texts[i]->append(buffer, static_cast<std::size_t>(got));
                } else {
                    close(*readEnds[i]);
                    *readEnds[i] = -1;
                }
            }
        }
        for (const int end : {in[1], out[0], err[0]}) {
            if (end >= 0)
                close(end);
        }
        int status = 0;
        waitpid(child, &status, 0);
        sigaction(SIGPIPE, &saved, nullptr);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // The command on a terminal of its own: waits for each prompt, then types
    // the reply and Enter. Returns all the terminal showed.
    CommandRun runOnTerminal(const std::vector<std::pair<std::string, std::string>>& dialogue) {
        TerminalSession session(programCommand(kCommand), onTerminal());
        answer(session, dialogue);
        CommandRun result;
        result.exitCode = session.finish();
        result.out = session.shown();
        return result;
    }

    static void answer(TerminalSession& session,
                       const std::vector<std::pair<std::string, std::string>>& dialogue) {
        for (const auto& [prompt, reply] : dialogue) {
            if (!session.waitFor(prompt)) {
                ADD_FAILURE() << "no prompt \"" << prompt << "\" in: " << session.shown();
                return;
            }
            session.type(reply + "\n");
        }
    }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file holds the switch and three Argon2id hashes, never a secret.
    static void expectHashesOnly(const QString& path) {
        const QByteArray text = contents(path);
        EXPECT_TRUE(text.contains("CuratorTools=true")) << text.toStdString();
        EXPECT_EQ(text.count("$argon2id$"), 3) << text.toStdString();
        // In quotes, so that the commas of a hash keep it one value.
        EXPECT_EQ(text.count("=\"$argon2id$v=19$m=65536,t=2,p=1$"), 3) << text.toStdString();
        for (const std::string& secret : {kPrefixA, kPrefixB, kMaster})
            EXPECT_FALSE(text.contains(secret.c_str())) << secret;
    }

    // What the program makes of the user's file: the three secrets entered
    // and nothing else.
    static void expectProgramAcceptsTheSecrets() {
        const DeploymentSettings settings = readDeploymentSettings();
        EXPECT_TRUE(settings.curatorTools);
        const CuratorSecrets secrets(settings.accessPrefixA, settings.accessPrefixB,
                                     settings.masterCode);
        EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixA));
        EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixB, kPrefixB));
        EXPECT_TRUE(secrets.matches(CuratorSecret::MasterCode, kMaster));
        EXPECT_FALSE(secrets.matches(CuratorSecret::MasterCode, kMaster.substr(0, 5) + "?"));
        EXPECT_FALSE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixB));
        EXPECT_FALSE(secrets.matches(CuratorSecret::MasterCode, ""));
    }
};

TEST_F(SettingsCommandTest, ScriptedInputWritesTheUsersFile) {
    const CommandRun result = run({}, kPrefixA + "\n" + kPrefixB + "\n" + kMaster + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(userFile().toStdString()), std::string::npos) << result.out;
    expectHashesOnly(userFile());
    expectProgramAcceptsTheSecrets();
    EXPECT_EQ(QFileInfo(userFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions())
        << "only the user reads the file";
}

TEST_F(SettingsCommandTest, AnotherFileKeepsWhatItHeld) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).path()));
    {
        QSettings existing(otherFile(), QSettings::IniFormat);
        existing.setValue(QStringLiteral("Other"), QStringLiteral("kept"));
        existing.setValue(QStringLiteral("MasterCode"), QStringLiteral("old"));
    }
    // Lines ended by CR LF, the last one by nothing.
    const CommandRun result = run({QStringLiteral("--file"), otherFile()},
                                  kPrefixA + "\r\n" + kPrefixB + "\r\n" + kMaster);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(otherFile().toStdString()), std::string::npos) << result.out;
    EXPECT_FALSE(QFile::exists(userFile()));
    expectHashesOnly(otherFile());
    const QSettings written(otherFile(), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Other")).toString(), QStringLiteral("kept"));
    const CuratorSecrets secrets(
        written.value(QStringLiteral("AccessPrefixA")).toString().toStdString(),
        written.value(QStringLiteral("AccessPrefixB")).toString().toStdString(),
        written.value(QStringLiteral("MasterCode")).toString().toStdString());
    EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixA));
    EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixB, kPrefixB));
    EXPECT_TRUE(secrets.matches(CuratorSecret::MasterCode, kMaster));
}

TEST_F(SettingsCommandTest, BadShapesWriteNothing) {
    struct Case {
        std::string input;
        std::string message;
        std::string secret; // must not be shown back
    };
    const std::string b = kPrefixB + "\n", m = kMaster + "\n";
    const std::vector<Case> cases = {
        {"Tst-A7\n" + b + m, "AccessPrefixA: нужно ровно 7 печатных символов ASCII", "Tst-A7"},
        {"Tst-A7xy\n" + b + m, "введено символов: 8", "Tst-A7xy"},
        {kPrefixA + "\ntst\tB#9\n" + m, "AccessPrefixB: нужно ровно 7", "tst\tB#9"},
        {kPrefixA + "\n" + b + "M@st3rs\n", "MasterCode: нужно ровно 6", "M@st3rs"},
        // Six bytes, one letter of them outside ASCII.
        {kPrefixA + "\n" + b +
             "Mst\xC3\xA4"
             "3\n",
         "MasterCode: нужно ровно 6", "Mst\xC3\xA4"},
        // Letters beyond ASCII are counted as characters, not as their bytes.
        {"Секретн\n" + b + m,
         "AccessPrefixA: нужно ровно 7 печатных символов ASCII (от пробела до ~), а введён "
         "символ вне этого набора",
         "Секретн"},
        {kPrefixA + "\nСекретна\n" + m,
         "AccessPrefixB: нужно ровно 7 печатных символов ASCII (от пробела до ~), введено "
         "символов: 8",
         "Секретна"},
        {kPrefixA + "\n" + b + "Тст\n",
         "MasterCode: нужно ровно 6 печатных символов ASCII (от пробела до ~), введено символов: 3",
         "Тст"},
        {kPrefixA + "\n" + b, "нет строки для MasterCode", kPrefixA},
        {"", "нет строки для AccessPrefixA", kMaster},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).path()));
    const QByteArray before = "[General]\nCuratorTools=false\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        for (const bool ownFile : {false, true}) {
            {
                QFile file(otherFile());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(before);
            }
            const CommandRun result =
                run(ownFile ? QStringList{QStringLiteral("--file"), otherFile()} : QStringList{},
                    c.input);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find(c.secret), std::string::npos) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(QFile::exists(userFile()));
            EXPECT_EQ(contents(otherFile()), before);
        }
    }
}

TEST_F(SettingsCommandTest, WrongArgumentsShowTheUsage) {
    const std::string secrets = kPrefixA + "\n" + kPrefixB + "\n" + kMaster + "\n";
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("--file")},
          QStringList{QStringLiteral("--system"), QStringLiteral("--file"), otherFile()}}) {
        const CommandRun result = run(arguments, secrets);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_NE(result.err.find("kervistest-settings [--system | --file"), std::string::npos);
        EXPECT_FALSE(QFile::exists(userFile()));
        EXPECT_FALSE(QFile::exists(otherFile()));
    }
}

TEST_F(SettingsCommandTest, VersionAndHelpWriteNothing) {
    for (const char* version : {"--version", "-v"}) {
        const CommandRun result = run({QString::fromLatin1(version)}, "");
        EXPECT_EQ(result.exitCode, 0) << version << ": " << result.err;
        EXPECT_EQ(result.out, std::string("kervistest-settings ") + kProgramVersion + "\n");
        EXPECT_EQ(result.err, "");
    }
    for (const char* help : {"--help", "-h"}) {
        const CommandRun result = run({QString::fromLatin1(help)}, "");
        EXPECT_EQ(result.exitCode, 0) << help << ": " << result.err;
        EXPECT_NE(result.out.find("kervistest-settings [--system | --file"), std::string::npos);
        EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
    }
    // Beside other arguments it is as wrong as any other.
    const CommandRun mixed = run({QStringLiteral("--version"), QStringLiteral("--system")}, "");
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_EQ(mixed.out, "");
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(SettingsCommandTest, OnATerminalTheSecretsAreAskedTwiceWithoutEcho) {
    const CommandRun result = runOnTerminal({{"AccessPrefixA (7", kPrefixA},
                                             {"Повторите AccessPrefixA: ", kPrefixA},
                                             {"AccessPrefixB (7", kPrefixB},
                                             {"Повторите AccessPrefixB: ", kPrefixB},
                                             {"MasterCode (6", kMaster},
                                             {"Повторите MasterCode: ", kMaster}});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find(userFile().toStdString()), std::string::npos) << result.out;
    for (const std::string& secret : {kPrefixA, kPrefixB, kMaster})
        EXPECT_EQ(result.out.find(secret), std::string::npos) << "echoed: " << result.out;
    expectHashesOnly(userFile());
    expectProgramAcceptsTheSecrets();
}

// A mistyped entry, of the wrong shape or with a repeat that differs, is named
// at once and that secret asked for again, up to three times in all; the
// secrets typed before it stand.
TEST_F(SettingsCommandTest, OnATerminalAMistypedSecretIsAskedForAgain) {
    const CommandRun written = runOnTerminal({{"AccessPrefixA (7", kPrefixA},
                                              {"Повторите AccessPrefixA: ", "Tst-A7y"},
                                              {"AccessPrefixA (7", kPrefixA},
                                              {"Повторите AccessPrefixA: ", kPrefixA},
                                              {"AccessPrefixB (7", "tst"},
                                              {"AccessPrefixB (7", kPrefixB},
                                              {"Повторите AccessPrefixB: ", kPrefixB},
                                              {"MasterCode (6", kMaster},
                                              {"Повторите MasterCode: ", kMaster}});
    ASSERT_EQ(written.exitCode, 0) << written.out;
    EXPECT_NE(written.out.find("AccessPrefixA: введённые значения не совпадают; введите ещё раз "
                               "(осталось попыток: 2)"),
              std::string::npos)
        << written.out;
    EXPECT_NE(written.out.find("AccessPrefixB: нужно ровно 7 печатных символов ASCII (от пробела "
                               "до ~), введено символов: 3; введите ещё раз (осталось попыток: 2)"),
              std::string::npos)
        << written.out;
    expectHashesOnly(userFile());
    expectProgramAcceptsTheSecrets();

    ASSERT_TRUE(QFile::remove(userFile()));
    std::vector<std::pair<std::string, std::string>> mistyped;
    for (int attempt = 0; attempt < 3; ++attempt) {
        mistyped.push_back({"AccessPrefixA (7", kPrefixA});
        mistyped.push_back({"Повторите AccessPrefixA: ", "Tst-A7y"});
    }
    const CommandRun refused = runOnTerminal(mistyped);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("осталось попыток: 1"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("AccessPrefixA: введённые значения не совпадают; попыток: 3, "
                               "ничего не записано"),
              std::string::npos)
        << refused.out;
    EXPECT_FALSE(QFile::exists(userFile()));
}

// Hardened systems give root umask 077, under which the system's folder and
// file would lock every other user out.
TEST_F(SettingsCommandTest, TheSystemFileIsReadableByEveryUserWhateverTheUmask) {
    // Qt's system scope is the first folder of XDG_CONFIG_DIRS, so nothing
    // here touches /etc.
    const QString configDirs = QDir(systemFolder()).filePath(QStringLiteral("xdg"));
    const QString folder = configDirs + QStringLiteral("/Kervistest");
    const QString file = folder + QStringLiteral("/kervistest.ini");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, configDirs);
    for (const mode_t umask : {0077, 0027, 0}) {
        SCOPED_TRACE("umask " + std::to_string(umask));
        ASSERT_TRUE(QDir(configDirs).removeRecursively());
        const CommandRun result = run({QStringLiteral("--system")}, kScripted,
                                      {umask, {QStringLiteral("XDG_CONFIG_DIRS=") + configDirs}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find(file.toStdString()), std::string::npos) << result.out;
        EXPECT_EQ(modeOf(configDirs), "0755");
        EXPECT_EQ(modeOf(folder), "0755");
        EXPECT_EQ(modeOf(file), "0644");
        expectHashesOnly(file);
        expectProgramAcceptsTheSecrets();
    }
    // A file that an earlier run left to its owner alone is opened to every
    // user again.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    const CommandRun again = run({QStringLiteral("--system")}, kScripted,
                                 {0077, {QStringLiteral("XDG_CONFIG_DIRS=") + configDirs}});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(modeOf(file), "0644");
}

// `sudo kervistest-settings --file /etc/xdg/Kervistest/kervistest.ini` names
// the system's file by its path: every user's program must read it there.
TEST_F(SettingsCommandTest, AFileNamedInTheSystemFolderIsReadableByEveryUser) {
    const QString configDirs = QDir(systemFolder()).filePath(QStringLiteral("xdg"));
    const QString folder = configDirs + QStringLiteral("/Kervistest");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, configDirs);
    for (const QString& name : {QStringLiteral("kervistest.ini"), QStringLiteral("other.ini")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir(configDirs).removeRecursively());
        const QString file = folder + u'/' + name;
        const CommandRun result = run({QStringLiteral("--file"), file}, kScripted,
                                      {0077, {QStringLiteral("XDG_CONFIG_DIRS=") + configDirs}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(modeOf(folder), "0755");
        EXPECT_EQ(modeOf(file), "0644");
        expectHashesOnly(file);
        if (name == QStringLiteral("kervistest.ini"))
            expectProgramAcceptsTheSecrets();
    }
}

// The probe notes the mode of every file the command writes, at each write:
// at none of them may others have been able to read it.
TEST_F(SettingsCommandTest, TheUsersFileIsPrivateFromItsFirstByte) {
    const QString log = QDir(systemFolder()).filePath(QStringLiteral("mode.log"));
    for (const bool ownFile : {false, true}) {
        const QString file = ownFile ? otherFile() : userFile();
        for (const mode_t umask : {0022, 0}) {
            SCOPED_TRACE(file.toStdString() + ", umask " + std::to_string(umask));
            QFile::remove(file);
            QFile::remove(log);
            const CommandRun result = run(
                ownFile ? QStringList{QStringLiteral("--file"), file} : QStringList{}, kScripted,
                {umask,
                 {QStringLiteral("LD_PRELOAD=") + QString::fromLocal8Bit(kModeProbe),
                  QStringLiteral("KERVISTEST_MODE_LOG=") + log,
                  // The probe comes before the sanitizers' run-time in a
                  // sanitized build.
                  QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0")}});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            expectHashesOnly(file);
            EXPECT_EQ(modeOf(file), "0600");
            const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath()) + '/';
            int seen = 0;
            for (const QByteArray& write : contents(log).split('\n')) {
                if (write.isEmpty())
                    continue;
                ++seen;
                EXPECT_TRUE(write.startsWith("600 " + folder)) << write.toStdString();
            }
            EXPECT_GT(seen, 0) << "the probe saw no write";
        }
    }
}

// However the dialogue ends, the shell that started the command gets its
// terminal back with echo on.
TEST_F(SettingsCommandTest, EveryWayOutOfTheDialogueLeavesEchoOn) {
    // Each prompt awaited and the keys typed after it.
    using Keys = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Keys keys;
        int exitCode;
        std::string said;
        std::vector<std::string> environment = {};
    };
    const auto twice = [](const char* prompt, const std::string& name, const std::string& reply,
                          const std::optional<std::string>& repeat = std::nullopt) {
        return Keys{{prompt, reply + "\n"},
                    {"Повторите " + name + ": ", repeat.value_or(reply) + "\n"}};
    };
    const auto join = [](const std::vector<Keys>& parts) {
        Keys all;
        for (const Keys& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto prefixA = twice("AccessPrefixA (7", "AccessPrefixA", kPrefixA);
    const auto prefixB = twice("AccessPrefixB (7", "AccessPrefixB", kPrefixB);
    const Case cases[] = {
        {"a run that writes the file",
         join({prefixA, prefixB, twice("MasterCode (6", "MasterCode", kMaster)}), 0,
         "Записан файл настроек: "},
        {"a repeat that differs three times",
         join({twice("AccessPrefixA (7", "AccessPrefixA", kPrefixA, "Tst-A7y"),
               twice("AccessPrefixA (7", "AccessPrefixA", kPrefixA, "Tst-A7y"),
               twice("AccessPrefixA (7", "AccessPrefixA", kPrefixA, "Tst-A7y")}),
         1, "AccessPrefixA: введённые значения не совпадают; попыток: 3"},
        {"the end of input (Ctrl+D)", join({prefixA, {{"AccessPrefixB (7", "\x04"}}}), 1,
         "ввод прерван, ничего не записано"},
        {"a secret of the wrong shape three times",
         join({prefixA,
               prefixB,
               {{"MasterCode (6", "M@st\n"},
                {"MasterCode (6", "M@st\n"},
                {"MasterCode (6", "M@st\n"}}}),
         1, "MasterCode: нужно ровно 6"},
        {"a file that cannot be written",
         join({prefixA, prefixB, twice("MasterCode (6", "MasterCode", kMaster)}),
         1,
         "нет места на диске",
         {std::string("LD_PRELOAD=") + kFullDiskProbe, "ASAN_OPTIONS=verify_asan_link_order=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalSession session(programCommand(kCommand), onTerminal(c.environment));
        for (const auto& [prompt, keys] : c.keys) {
            ASSERT_TRUE(session.waitFor(prompt)) << session.shown();
            // The command has turned echo off: what it leaves at the end is its own doing.
            ASSERT_TRUE(session.waitForEchoOff()) << session.shown();
            session.type(keys);
        }
        EXPECT_EQ(session.finishLeavingTheTerminalOpen(), c.exitCode) << session.shown();
        EXPECT_NE(session.shown().find(c.said), std::string::npos) << session.shown();
        EXPECT_TRUE(session.echoIsOn()) << "the command ended with echo off";
    }
}

// On a full disk the command says so, not that access was denied, and the
// file that was there stays as it was, with no trace of the attempt beside it.
TEST_F(SettingsCommandTest, AFullDiskIsNamedAndTheOldFileStaysWhole) {
    const QByteArray before = "[General]\nCuratorTools=false\nOther=kept\n";
    for (const bool ownFile : {false, true}) {
        const QString file = ownFile ? otherFile() : userFile();
        SCOPED_TRACE(file.toStdString());
        QDir folder = QFileInfo(file).dir();
        ASSERT_TRUE(folder.removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        const CommandRun result =
            run(ownFile ? QStringList{QStringLiteral("--file"), file} : QStringList{}, kScripted,
                {std::nullopt,
                 {QStringLiteral("LD_PRELOAD=") + QString::fromLocal8Bit(kFullDiskProbe),
                  QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0")}});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("не удалось записать файл " + file.toStdString() +
                                  ": нет места на диске\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("нет доступа"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(contents(file), before);
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(file).fileName()});
    }
}

// A folder (the home folder, by one typo), a device, a FIFO or a socket is no
// settings file: the command names what it is and ends before it asks for a
// secret, with nothing touched, not even a mode.
TEST_F(SettingsCommandTest, ANameThatIsNoFileIsRefusedBeforeAnythingIsTouched) {
    const QString folder = userFolder();
    const auto at = [&](const char* name) { return QDir(folder).filePath(QLatin1String(name)); };
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(at("socket"));
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.constData());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        QString path;
        const char* what;
    };
    std::vector<Case> cases = {
        {folder, "это папка"},
        {at("fifo"), "это именованный канал (FIFO)"},
        {at("socket"), "это сокет"},
    };
    // A device node of its own, as /dev/null is, which a regression could
    // replace without harm: only root can make one. Never the system's own
    // device, nor a link to it: a command that replaced what a link names
    // would replace /dev/null for every user of the machine.
    if (::geteuid() == 0 &&
        ::mknod(QFile::encodeName(at("device")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({at("device"), "это устройство"});
    else
        std::printf("skipped the device: only root can make a device node of its own\n");
    const auto state = [&] {
        std::string seen;
        for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                           QDir::Hidden | QDir::NoDotAndDotDot))
            seen += entry.toStdString() + " " + modeOf(QDir(folder).filePath(entry)) + "; ";
        return seen + modeOf(folder);
    };
    const std::string before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const CommandRun result = run({QStringLiteral("--file"), c.path}, kScripted);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("не удалось записать файл " +
                                  QFileInfo(c.path).absoluteFilePath().toStdString() + ": " +
                                  c.what + ", а не файл; ничего не записано"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(state(), before);
    }
    struct stat device {};
    if (cases.size() == 4) {
        EXPECT_EQ(::lstat(QFile::encodeName(at("device")).constData(), &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device is still a device";
    }
    ::close(listening);

    // On a terminal: no secret is asked for.
    std::vector<std::string> command = programCommand(kCommand);
    command.push_back("--file");
    command.push_back(QFile::encodeName(folder).toStdString());
    TerminalSession session(command, onTerminal());
    EXPECT_EQ(session.finish(), 1);
    EXPECT_NE(session.shown().find("это папка"), std::string::npos) << session.shown();
    EXPECT_EQ(session.shown().find("AccessPrefixA ("), std::string::npos) << session.shown();
}

// A hand-edited file or an administrator's, with comments, a line without
// "=", a key the program does not know and another section: the command sets
// its four keys and leaves every other line as it was.
TEST_F(SettingsCommandTest, EveryLineItDoesNotWriteIsKept) {
    const QByteArray before = "# managed by ansible: do not edit\r\n"
                              "[General]\r\n"
                              "; the curator's switch\r\n"
                              "CuratorTools=false\r\n"
                              "Unknown=kept\r\n"
                              "this line has no equals sign\r\n"
                              "[Display]\r\n"
                              "Size=3\r\n";
    for (const bool ownFile : {false, true}) {
        const QString file = ownFile ? otherFile() : userFile();
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(before);
        }
        const CommandRun result =
            run(ownFile ? QStringList{QStringLiteral("--file"), file} : QStringList{}, kScripted);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        QString after = QString::fromUtf8(contents(file));
        after.replace(QRegularExpression(QStringLiteral("\"\\$argon2id\\$[^\"]*\"")),
                      QStringLiteral("HASH"));
        EXPECT_EQ(after.toStdString(), "# managed by ansible: do not edit\r\n"
                                       "[General]\r\n"
                                       "; the curator's switch\r\n"
                                       "CuratorTools=true\r\n"
                                       "Unknown=kept\r\n"
                                       "AccessPrefixA=HASH\r\n"
                                       "AccessPrefixB=HASH\r\n"
                                       "MasterCode=HASH\r\n"
                                       "this line has no equals sign\r\n"
                                       "[Display]\r\n"
                                       "Size=3\r\n");
        expectHashesOnly(file);
        if (!ownFile)
            expectProgramAcceptsTheSecrets();
    }
}

// A file whose other lines QSettings would read otherwise once the keys are
// in (a quote left open swallows every line after it): written, it would lose
// them, so nothing is written, and exit 1 means the file is byte for byte as
// it was.
TEST_F(SettingsCommandTest, AFileWhoseOtherLinesCouldNotBeKeptIsNotWritten) {
    const QByteArray before = "# don't \"quote\n[General]\nOther=1\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).path()));
    {
        QFile old(otherFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    const CommandRun result = run({QStringLiteral("--file"), otherFile()}, kScripted);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("не удалось записать файл " + otherFile().toStdString() +
                              ": его прочие строки не остались бы такими, как были"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(contents(otherFile()), before);
    EXPECT_EQ(QFileInfo(otherFile())
                  .dir()
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(otherFile()).fileName()});
}

// In a folder where everyone may make and replace names, another user's link
// under the name the command was given: it is not followed, and the file it
// names, a file of the user's own, stays as it was.
TEST_F(SettingsCommandTest, AnotherUsersLinkIsNotFollowed) {
    SKIP_UNLESS_ROOT("a link of another user");
    ASSERT_EQ(::chmod(QFile::encodeName(userFolder()).constData(), 0755), 0);
    const QString shared = QDir(userFolder()).filePath(QStringLiteral("shared"));
    const QString victim = QDir(userFolder()).filePath(QStringLiteral("victim.ini"));
    const QString link = shared + QStringLiteral("/k.ini");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nMine=1\n");
    }
    ASSERT_TRUE(asOtherUser([&] {
        return ::symlink(QFile::encodeName(victim).constData(),
                         QFile::encodeName(link).constData()) == 0;
    }));
    const CommandRun result = run({QStringLiteral("--file"), link}, kScripted);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("не удалось записать файл " + link.toStdString() +
                              ": ссылка k.ini принадлежит другому пользователю"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(contents(victim), "[General]\nMine=1\n");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim);
}

// A file-size limit (ulimit -f) smaller than the new file: the command names
// it instead of being ended by the limit's signal half-way, and the file
// stays whole, with no trace of the attempt beside it.
TEST_F(SettingsCommandTest, AFileSizeLimitIsNamedAndTheOldFileStaysWhole) {
    const QByteArray before = "[General]\nCuratorTools=false\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userFile()).path()));
    {
        QFile old(userFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    Launch launch;
    launch.fileSizeLimit = 100;
    const CommandRun result = run({}, kScripted, launch);
    EXPECT_EQ(result.exitCode, 1) << "ended by a signal when -1";
    EXPECT_NE(result.err.find("не удалось записать файл " + userFile().toStdString() +
                              ": файл больше, чем позволяет ограничение размера файлов"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(contents(userFile()), before);
    EXPECT_EQ(QFileInfo(userFile())
                  .dir()
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(userFile()).fileName()});
}

// Any signal whose default action ends the process, sent while the command
// asks for a secret with echo off: the command ends by that signal, and the
// terminal has its echo back.
TEST_F(SettingsCommandTest, EverySignalThatEndsTheCommandLeavesEchoOn) {
    // The signals that dump core would leave a core file behind.
    rlimit savedCore{};
    ::getrlimit(RLIMIT_CORE, &savedCore);
    rlimit noCore = savedCore;
    noCore.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The faults' own signals are left to the sanitizers, which catch them in
    // their builds.
    const int deadly[] = {SIGALRM, SIGUSR1,   SIGUSR2,   SIGXCPU,  SIGTERM,
                          SIGHUP,  SIGVTALRM, SIGPROF,   SIGIO,    SIGPWR,
                          SIGSYS,  SIGABRT,   SIGSTKFLT, SIGRTMIN, SIGRTMAX};
    for (const int signal : deadly) {
        SCOPED_TRACE(std::string("signal ") + std::to_string(signal) + " (" + strsignal(signal) +
                     ")");
        TerminalSession session(programCommand(kCommand), onTerminal());
        ASSERT_TRUE(session.waitFor("AccessPrefixA (7")) << session.shown();
        ASSERT_TRUE(session.waitForEchoOff()) << session.shown();
        if (!session.signal(signal)) {
            // qemu-user keeps the highest real-time signals for itself.
            std::printf("skipped signal %d: the system will not send it here (%s)\n", signal,
                        std::strerror(errno));
            session.signal(SIGKILL);
            session.waitForSignalledEnd();
            continue;
        }
        EXPECT_EQ(session.waitForSignalledEnd(), signal);
        EXPECT_TRUE(session.echoIsOn()) << "the command ended with echo off";
    }
    ::setrlimit(RLIMIT_CORE, &savedCore);
    EXPECT_FALSE(QFile::exists(userFile()));
}

// Ctrl+Z, then fg: the secrets typed after it must not show.
TEST_F(SettingsCommandTest, AStopRestoresTheTerminalAndTheContinueTurnsEchoOffAgain) {
    TerminalSession session(programCommand(kCommand), onTerminal({}, true));
    ASSERT_TRUE(session.waitFor("AccessPrefixA (7")) << session.shown();
    ASSERT_TRUE(session.waitForEchoOff());
    session.type("\x1A"); // the terminal's suspend character
    ASSERT_TRUE(session.waitFor("[stopped, echo ")) << session.shown();
    EXPECT_TRUE(session.waitFor("on]")) << "the stop left echo off: " << session.shown();
    EXPECT_TRUE(session.waitForEchoOff()) << "echo stayed on after the continue";
    answer(session, {{"", kPrefixA},
                     {"Повторите AccessPrefixA: ", kPrefixA},
                     {"AccessPrefixB (7", kPrefixB},
                     {"Повторите AccessPrefixB: ", kPrefixB},
                     {"MasterCode (6", kMaster},
                     {"Повторите MasterCode: ", kMaster}});
    EXPECT_EQ(session.finish(), 0) << session.shown();
    for (const std::string& secret : {kPrefixA, kPrefixB, kMaster})
        EXPECT_EQ(session.shown().find(secret), std::string::npos) << "echoed: " << session.shown();
    expectHashesOnly(userFile());
    expectProgramAcceptsTheSecrets();
}

// Ctrl+C at the worst moment, the instant echo has gone off: the terminal
// must still get its echo back before the command ends.
TEST_F(SettingsCommandTest, AnInterruptRightAfterEchoGoesOffStillRestoresIt) {
    TerminalSession session(
        programCommand(kCommand),
        onTerminal({std::string("LD_PRELOAD=") + kInterruptProbe,
                    // Under AddressSanitizer the probe comes first all the same.
                    "ASAN_OPTIONS=verify_asan_link_order=0"}));
    EXPECT_EQ(session.waitForSignalledEnd(), SIGINT);
    EXPECT_TRUE(session.echoIsOn()) << "the command ended with echo off";
}

// The prompts go to standard error; a reader of it that has gone must not
// leave the terminal without echo.
TEST_F(SettingsCommandTest, AClosedErrorPipeStillRestoresTheTerminal) {
    TerminalSession session(programCommand(kCommand), onTerminal({}, false, true));
    EXPECT_EQ(session.waitForSignalledEnd(), SIGPIPE);
    EXPECT_TRUE(session.echoIsOn()) << "the command ended with echo off";
    EXPECT_FALSE(QFile::exists(userFile())) << "nothing is written";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
