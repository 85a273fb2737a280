// SPDX-License-Identifier: MIT
#pragma once

// The command that starts a program of the build from a test. In a cross build
// that is the emulator the tests themselves run under (CMake's
// CMAKE_CROSSCOMPILING_EMULATOR, qemu-user for arm64), then the program: the
// build machine's kernel may have no binfmt_misc entry for the program's
// architecture, and an exec of the program alone would fail.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline std::vector<std::string> programCommand(const std::string& program) {
    std::vector<std::string> command;
#ifdef KERVISTEST_EMULATOR
    // A CMake list: the emulator and its options, separated by ';'.
    const std::string emulator = KERVISTEST_EMULATOR;
    for (std::size_t start = 0; start <= emulator.size();) {
        const std::size_t end = std::min(emulator.find(';', start), emulator.size());
        if (end > start)
            command.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
#endif
    command.push_back(program);
    return command;
}

// Starts `program` with `arguments` in `process`, through that command.
inline void startProgram(QProcess& process, const std::string& program,
                         const QStringList& arguments) {
    const std::vector<std::string> command = programCommand(program);
    QStringList words;
    for (std::size_t i = 1; i < command.size(); ++i)
        words << QString::fromLocal8Bit(command[i].c_str());
    process.start(QString::fromLocal8Bit(command.front().c_str()), words + arguments);
}

// Why QProcess cannot start a program here, or nothing. Under Debian 12's
// qemu-user (7.2) it starts none at all: Qt's forkfd asks clone() for a
// pidfd, which that qemu refuses, and Qt tries no other way once the kernel
// has pidfds. A probe finds out, by starting the emulator itself; only a cross
// build's tests ask, so that natively a program that does not start stays a
// failure.
inline std::optional<std::string> whyQProcessStartsNoProgram() {
#ifdef KERVISTEST_EMULATOR
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        const std::vector<std::string> command = programCommand("");
        QProcess probe;
        probe.start(QString::fromLocal8Bit(command.front().c_str()), {QStringLiteral("--version")});
        if (probe.waitForStarted()) {
            probe.waitForFinished();
            return std::nullopt;
        }
        return "QProcess starts no process under " + command.front() + " (" +
               probe.errorString().toStdString() +
               "): Qt's forkfd asks clone() for a pidfd, which this qemu-user refuses";
    }();
    return reason;
#else
    return std::nullopt;
#endif
}

// Skips the test where QProcess starts no program (above), with the reason.
#define SKIP_UNLESS_QPROCESS_STARTS_PROGRAMS()                                                     \
    if (const auto qprocessReason = whyQProcessStartsNoProgram())                                  \
    GTEST_SKIP() << *qprocessReason
