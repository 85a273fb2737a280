// SPDX-License-Identifier: MIT
// The program's command line, run as a user runs it: with no display at all and
// with the X11 platform that would need one.

#include "programcommand.h"
#include "rules/bank/bankfingerprint.h"
#include "rules/common/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

const char* const kProgram = KERVISTEST_PROGRAM;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The environment of a terminal without any display; `platform` is
// QT_QPA_PLATFORM, left unset when empty.
QProcessEnvironment withoutDisplay(const QString& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}

class CommandLineTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SKIP_UNLESS_QPROCESS_STARTS_PROGRAMS();
        ASSERT_TRUE(directory_.isValid());
    }

    // `display` is DISPLAY, left unset when empty.
    ProgramRun run(const QStringList& arguments, const QString& display = {}) {
        QProcess process;
        QProcessEnvironment environment = withoutDisplay(QString::fromLatin1(GetParam()));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(directory_.path());
        startProgram(process, kProgram, arguments);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(process.waitForFinished(30000));
        ProgramRun result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    // Nothing is written where the program was started.
    void expectNothingWritten() const {
        EXPECT_TRUE(QDir(directory_.path()).isEmpty()) << "the program wrote a file";
    }

    QTemporaryDir directory_;
};

TEST_P(CommandLineTest, VersionPrintsTheProjectVersionAndTheBanksFingerprint) {
    const std::string expected = std::string("Kervistest ") + kProgramVersion + ", вопросы " +
                                 kQuestionBankFingerprint + "\n";
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--version")}, QStringList{QStringLiteral("-v")},
          // A Qt option with its value is read past, as QApplication reads it.
          QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                      QStringLiteral("--version")},
          QStringList{QStringLiteral("-style=fusion"), QStringLiteral("-reverse"),
                      QStringLiteral("-v")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
    expectNothingWritten();
}

TEST_P(CommandLineTest, HelpNamesTheOptions) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ProgramRun result = run({QString::fromLatin1(help)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.rfind("Использование: ", 0), 0u) << result.out;
        EXPECT_NE(result.out.find("kervistest [параметры]"), std::string::npos) << result.out;
        for (const char* option : {"-h, --help", "--help-all", "-v, --version", "tester.html"})
            EXPECT_NE(result.out.find(option), std::string::npos) << option << " in " << result.out;
        // Qt's options are only mentioned here; --help-all lists them.
        EXPECT_EQ(result.out.find("<имя[:параметры]>"), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    const ProgramRun all = run({QStringLiteral("--help-all")});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    for (const char* option : {"-v, --version", "--platform <имя[:параметры]>", "--session <сеанс>",
                               "--reverse", "--display <дисплей>"})
        EXPECT_NE(all.out.find(option), std::string::npos) << option << " in " << all.out;
    expectNothingWritten();
}

TEST_P(CommandLineTest, AnUnknownArgumentIsRefused) {
    struct Case {
        QStringList arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Named as typed, dashes and all.
        {{QStringLiteral("--bogus")}, "Неизвестный параметр «--bogus»."},
        {{QStringLiteral("-x"), QStringLiteral("--version")}, "Неизвестный параметр «-x»."},
        {{QStringLiteral("--version"), QStringLiteral("--bogus")},
         "Неизвестный параметр «--bogus»."},
        {{QStringLiteral("-bogus")}, "Неизвестный параметр «-bogus»."},
        {{QStringLiteral("--bogus=1")}, "Неизвестный параметр «--bogus»."},
        {{QStringLiteral("--bogus"), QStringLiteral("-x"), QStringLiteral("--bogus")},
         "Неизвестные параметры: «--bogus», «-x»."},
        {{QStringLiteral("--version=2")}, "Лишнее значение после «--version»."},
        {{QStringLiteral("tester.html")}, "лишний аргумент «tester.html»"},
        {{QStringLiteral("--"), QStringLiteral("-v")}, "лишний аргумент «-v»"},
        {{QStringLiteral("-platform")}, "Нет значения после «-platform»."},
        // Qt reads the value of -platform only after a space.
        {{QStringLiteral("-platform=offscreen"), QStringLiteral("-v")}, "не «-platform=offscreen»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.rfind("kervistest: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("kervistest --help"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    expectNothingWritten();
}

// Started without a display, the program says so in one line of its own and
// ends with a status, not with Qt's abort and its core dump.
TEST_P(CommandLineTest, NoDisplayIsNamedInOneLine) {
    const ProgramRun result = run({});
    EXPECT_EQ(result.exitCode, 1) << "-1 is a crash: " << result.err;
    EXPECT_EQ(result.err.rfind("kervistest: ", 0), 0u) << result.err;
    for (const char* named : {"дисплей не найден", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        EXPECT_NE(result.err.find(named), std::string::npos) << named << " in " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(!result.err.empty() && result.err.back() == '\n') << "one whole line";
    EXPECT_EQ(result.out, "");
    expectNothingWritten();
}

// A display that is named but does not answer: Qt's words on why come first,
// then the program's line naming the display.
TEST_P(CommandLineTest, ADisplayThatDoesNotAnswerIsNamed) {
    const ProgramRun result = run({}, QStringLiteral(":7999"));
    EXPECT_EQ(result.exitCode, 1) << "-1 is a crash: " << result.err;
    const std::size_t lastLine = result.err.rfind('\n', result.err.size() - 2);
    const std::string line = result.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(line.rfind("kervistest: ", 0), 0u) << result.err;
    EXPECT_NE(line.find("не удалось открыть дисплей DISPLAY=:7999: "), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("Reinstalling"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    expectNothingWritten();
}

// Without a display the platform is the one named by -platform: had the option
// not reached Qt, the X11 platform would end the program at once.
TEST_P(CommandLineTest, QtOptionsReachQt) {
    QProcess process;
    process.setProcessEnvironment(withoutDisplay(QString::fromLatin1(GetParam())));
    process.setWorkingDirectory(directory_.path());
    startProgram(process, kProgram,
                 {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                  QStringLiteral("-qwindowtitle"), QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_FALSE(process.waitForFinished(1500)) << "ended with " << process.exitCode() << ": "
                                                << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    process.kill();
    process.waitForFinished();
}

// A file-size limit (ulimit -f) with the answer going to a log that is past
// it already: the write fails, and the program is not ended by the signal of
// the limit. It ignores that signal before it writes anything.
TEST_P(CommandLineTest, AnAnswerPastTheFileSizeLimitDoesNotEndTheProgram) {
    const QString log = QDir(directory_.path()).filePath(QStringLiteral("full.log"));
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    struct Case {
        QStringList arguments;
        int exitCode;
        bool onStandardError;
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, false},
        {{QStringLiteral("--help")}, 0, false},
        {{QStringLiteral("--bogus")}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(withoutDisplay(QString::fromLatin1(GetParam())));
        process.setWorkingDirectory(directory_.path());
        if (c.onStandardError)
            process.setStandardErrorFile(log, QIODevice::Append);
        else
            process.setStandardOutputFile(log, QIODevice::Append);
        process.setChildProcessModifier([] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        startProgram(process, kProgram, c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(QFileInfo(log).size(), 8192) << "nothing reached the log past the limit";
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, CommandLineTest, ::testing::Values("", "xcb"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == '\0' ? "NoPlatform" : "Xcb");
                         });

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
