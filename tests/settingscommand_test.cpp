// kervistest-settings run as a deployment runs it, then its file read back the
// way the program reads it.

#include "access/curatorcheck.h"
#include "app/deploymentsettings.h"
#include "common/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kCommand = KERVISTEST_SETTINGS_COMMAND;

// Secrets of these tests only.
const std::string kPrefixA = "Tst-A7x";
const std::string kPrefixB = "tst B#9";
const std::string kMaster = "M@st3r";
const std::string kNumber = "15678384";

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SettingsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(system_.isValid());
        // The program's reading goes to these directories too, never to the
        // machine's own files.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system_.path());
    }

    // The user's file, where the command writes by default.
    QString userFile() const { return home_.filePath(QStringLiteral("Kervistest/kervistest.ini")); }
    QString otherFile() const { return home_.filePath(QStringLiteral("elsewhere/deploy.ini")); }

    CommandRun run(const QStringList& arguments, const std::string& input) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
        process.setProcessEnvironment(environment);
        process.start(QString::fromLocal8Bit(kCommand), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input.data(), static_cast<qint64>(input.size()));
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        CommandRun result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    // The command on a terminal of its own: waits for each prompt, then types
    // the reply and Enter. Returns all the terminal showed.
    CommandRun runOnTerminal(const std::vector<std::pair<std::string, std::string>>& dialogue) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
                environment.emplace_back(*entry);
        }
        environment.push_back("XDG_CONFIG_HOME=" + home_.path().toStdString());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(kCommand), nullptr};

        int terminal = -1;
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) {
            execve(kCommand, argv, envp.data());
            _exit(127);
        }
        CommandRun result;
        if (child < 0) {
            ADD_FAILURE() << "forkpty: " << std::strerror(errno);
            return result;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Reads what the terminal shows; false once the command has closed it.
        const auto readSome = [&] {
            pollfd ready{terminal, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                return std::chrono::steady_clock::now() < deadline;
            char buffer[512];
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            result.out.append(buffer, static_cast<std::size_t>(got));
            return true;
        };
        std::size_t seen = 0;
        for (const auto& [prompt, reply] : dialogue) {
            std::size_t at;
            while ((at = result.out.find(prompt, seen)) == std::string::npos) {
                if (!readSome()) {
                    ADD_FAILURE() << "no prompt \"" << prompt << "\" in: " << result.out;
                    break;
                }
            }
            if (at == std::string::npos)
                break;
            seen = at + prompt.size();
            const std::string line = reply + "\n";
            EXPECT_EQ(write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
        while (readSome()) {
        }
        close(terminal);
        int status = 0;
        waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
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
        for (const std::string& secret : {kPrefixA, kPrefixB, kMaster})
            EXPECT_FALSE(text.contains(secret.c_str())) << secret;
    }

    // What the program makes of the user's file: the three secrets entered
    // and nothing else.
    static void expectProgramAcceptsTheSecrets() {
        const DeploymentSettings settings = readDeploymentSettings();
        EXPECT_TRUE(settings.CuratorTools);
        const CuratorSecrets secrets(settings.AccessPrefixA, settings.AccessPrefixB,
                                     settings.MasterCode);
        EXPECT_TRUE(secrets.accepts(kPrefixA + kNumber, kNumber));
        EXPECT_TRUE(secrets.accepts(kPrefixB + kNumber, kNumber));
        EXPECT_TRUE(secrets.accepts(kMaster, kNumber));
        EXPECT_FALSE(secrets.accepts(kMaster.substr(0, 5) + "?", kNumber));
        EXPECT_FALSE(secrets.accepts(kNumber, kNumber));
        EXPECT_FALSE(secrets.accepts("", kNumber));
    }

    QTemporaryDir home_;
    QTemporaryDir system_;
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
    EXPECT_TRUE(secrets.accepts(kPrefixA + kNumber, kNumber));
    EXPECT_TRUE(secrets.accepts(kPrefixB + kNumber, kNumber));
    EXPECT_TRUE(secrets.accepts(kMaster, kNumber));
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
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("--file")},
          QStringList{QStringLiteral("--system"), QStringLiteral("--file"), otherFile()}}) {
        const CommandRun result =
            run(arguments, kPrefixA + "\n" + kPrefixB + "\n" + kMaster + "\n");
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

TEST_F(SettingsCommandTest, OnATerminalADifferentRepeatWritesNothing) {
    const CommandRun result =
        runOnTerminal({{"AccessPrefixA (7", kPrefixA}, {"Повторите AccessPrefixA: ", "Tst-A7y"}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("AccessPrefixA: введённые значения не совпадают"), std::string::npos)
        << result.out;
    EXPECT_FALSE(QFile::exists(userFile()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
