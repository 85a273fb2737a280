// SPDX-License-Identifier: MIT
// The settings file as the program reads it at start-up.
#include "settingsfixture.h"
#include "system/secrets/curatorsecrets.h"
#include "system/secrets/secrethash.h"
#include "system/settingsfile/deploymentsettings.h"
#include "system/settingsfile/sharedsettings_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

// A string of the shape the settings command writes, standing for the hash
// of a secret that no test types: `mark` tells which file it came from.
std::string hashShaped(char mark) {
    return "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, mark) + "$" + std::string(43, mark);
}

class DeploymentSettingsTest : public SettingsFixture {
protected:
    // Writes the file as an administrator would, byte for byte.
    static void write(const QString& path, const std::string& text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    // The switch as the program reads it, and what it said on standard error.
    static std::pair<bool, std::string> read() {
        ::testing::internal::CaptureStderr();
        const bool on = readDeploymentSettings().curatorTools;
        return {on, ::testing::internal::GetCapturedStderr()};
    }
};

TEST_F(DeploymentSettingsTest, OnlyAWordThatMeansOnTurnsTheCuratorToolsOn) {
    struct Case {
        std::string line; // the whole line in the file
        bool on;
        std::string named; // the value the warning names; empty when none
    };
    const Case cases[] = {
        {"CuratorTools=true", true, ""},
        {"CuratorTools=YES", true, ""},
        {"CuratorTools = On", true, ""},
        {"CuratorTools=1", true, ""},
        {"CuratorTools=no", false, ""},
        {"CuratorTools=off", false, ""},
        {"CuratorTools=False", false, ""},
        {"CuratorTools=0", false, ""},
        {"CuratorTools=", false, ""},
        {"Other=1", false, ""},
        {"CuratorTools=disabled", false, "CuratorTools=disabled "},
        {"CuratorTools=2", false, "CuratorTools=2 "},
        {"CuratorTools=yes, please", false, "CuratorTools=yes, please "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        write(userFile(), "[General]\n" + c.line + "\n");
        const auto [on, said] = read();
        EXPECT_EQ(on, c.on);
        if (c.named.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(userFile().toStdString() + ": " + c.named), std::string::npos)
                << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_TRUE(!said.empty() && said.back() == '\n') << "one whole line";
        }
    }
}

TEST_F(DeploymentSettingsTest, TheWarningNamesTheFileTheValueCameFrom) {
    write(systemFile(), "[General]\nCuratorTools=disabled\n");
    auto [on, said] = read();
    EXPECT_FALSE(on);
    EXPECT_NE(said.find(systemFile().toStdString() + ": CuratorTools=disabled "), std::string::npos)
        << said;

    // The user's own file comes first, key by key.
    write(userFile(), "[General]\nCuratorTools=enabled\n");
    std::tie(on, said) = read();
    EXPECT_FALSE(on);
    EXPECT_NE(said.find(userFile().toStdString() + ": CuratorTools=enabled "), std::string::npos)
        << said;
    write(userFile(), "[General]\nCuratorTools=no\n");
    std::tie(on, said) = read();
    EXPECT_FALSE(on) << "the user's \"no\" stands over the system's value";
    EXPECT_EQ(said, "");
}

// Any user may create C:\ProgramData\Kervistest.ini, where QSettings would
// look after the system's own file: the organisation's files beside the two
// files are never read, whatever they hold.
TEST_F(DeploymentSettingsTest, OnlyTheTwoFilesAreRead) {
    const std::string planted = "[General]\nCuratorTools=true\nAccessPrefixA=planted-a\n"
                                "AccessPrefixB=planted-b\nMasterCode=planted-m\n";
    for (const QString& scope : {userFolder(), systemFolder()})
        write(QDir(scope).filePath(QStringLiteral("Kervistest.ini")), planted);
    DeploymentSettings settings = readDeploymentSettings();
    EXPECT_FALSE(settings.curatorTools);
    EXPECT_EQ(settings.accessPrefixA, "");
    EXPECT_EQ(settings.accessPrefixB, "");
    EXPECT_EQ(settings.masterCode, "");

    // With the two files there, each key comes from the user's file when it
    // has it and from the system's otherwise.
    write(systemFile(), "[General]\nCuratorTools=true\nAccessPrefixA=\"" + hashShaped('S') +
                            "\"\nMasterCode=\"" + hashShaped('M') + "\"\n");
    write(userFile(), "[General]\nAccessPrefixA=\"" + hashShaped('U') + "\"\nAccessPrefixB=\"" +
                          hashShaped('B') + "\"\n");
    settings = readDeploymentSettings();
    EXPECT_TRUE(settings.curatorTools);
    EXPECT_EQ(settings.accessPrefixA, hashShaped('U'));
    EXPECT_EQ(settings.accessPrefixB, hashShaped('B'));
    EXPECT_EQ(settings.masterCode, hashShaped('M'));
}

// Where the system keeps owners (Windows), the system's file counts only when
// the machine's own accounts, or the user, own it and its folder. The owners
// here stand in for the system's answer.
TEST_F(DeploymentSettingsTest, TheSystemFileOfAnotherUserIsPassedOverWithOneLine) {
    using sharedsettings::Ownership;
    const QString folder = QFileInfo(systemFile()).absolutePath();
    write(systemFile(), "[General]\nCuratorTools=true\nMasterCode=\"" + hashShaped('M') + "\"\n");
    const auto owner = [](const std::string& sid, const std::string& name) {
        Ownership ownership;
        ownership.state = Ownership::State::Owned;
        ownership.owner = {sid, name};
        return ownership;
    };
    const Ownership administrators = owner("S-1-5-32-544", "BUILTIN\\Administrators");
    const Ownership maria = owner("S-1-5-21-1-2-3-1002", "PC\\maria");
    Ownership missing;
    missing.state = Ownership::State::Missing;
    struct Case {
        const char* what;
        Ownership folderOwner;
        Ownership fileOwner;
        bool read;
        std::string said; // a part of the one line; empty for none
    };
    const Case cases[] = {
        {"the machine's folder and file", administrators, administrators, true, ""},
        {"the user's own", owner(sharedsettings::processAccount().sid, ""),
         owner(sharedsettings::processAccount().sid, ""), true, ""},
        {"a folder another user made", maria, administrators, false,
         ": папка " + folder.toStdString() + " принадлежит PC\\maria (S-1-5-21-1-2-3-1002)"},
        {"a file another user put there", administrators, maria, false,
         ": он принадлежит PC\\maria (S-1-5-21-1-2-3-1002)"},
        // The file came after its owner was read.
        {"no file when the owner was read", administrators, missing, false, ""},
    };
    write(userFile(), "[General]\nAccessPrefixA=\"" + hashShaped('U') + "\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ownerOf = [&](const std::filesystem::path& path) {
            const QString name = QString::fromStdString(path.string());
            EXPECT_TRUE(name == folder || name == systemFile()) << path;
            return name == folder ? c.folderOwner : c.fileOwner;
        };
        ::testing::internal::CaptureStderr();
        const DeploymentSettings settings = readDeploymentSettings(ownerOf);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.curatorTools, c.read);
        EXPECT_EQ(settings.masterCode, c.read ? hashShaped('M') : "");
        EXPECT_EQ(settings.accessPrefixA, hashShaped('U')) << "the user's file is read in any case";
        if (c.said.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind("kervistest: " + systemFile().toStdString() + " не прочитан", 0),
                      0u)
                << said;
            EXPECT_NE(said.find(c.said + ", а не администраторам или системе\n"), std::string::npos)
                << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// A hash written without its quotes, as a hand edit or a configuration tool
// leaves it, reads as QSettings splits it at its commas: put back together it
// is the hash the command wrote. A value that is no such hash is named, never
// taken silently as no secret.
TEST_F(DeploymentSettingsTest, AHashIsReadAsWrittenWithOrWithoutQuotes) {
    ASSERT_TRUE(sodiumReady());
    const std::string secret = "M@st3r";
    const std::string hash = hashCuratorSecret(secret);
    ASSERT_NE(hash.find(','), std::string::npos) << hash;
    std::string spaced;
    for (const char c : hash)
        spaced += c == ',' ? std::string(" , ") : std::string(1, c);
    struct Case {
        const char* what;
        std::string line;
        bool accepted;
        bool named;
    };
    const Case cases[] = {
        {"in quotes, as the command writes it", "MasterCode=\"" + hash + "\"", true, false},
        {"without quotes", "MasterCode=" + hash, true, false},
        {"without quotes, blanks around", "MasterCode =  " + hash + "  ", true, false},
        // Blanks beside a comma go, as QSettings drops them.
        {"without quotes, blanks beside the commas", "MasterCode=" + spaced, true, false},
        {"the secret itself", "MasterCode=" + secret, false, true},
        {"a cut hash", "MasterCode=" + hash.substr(0, hash.size() - 1), false, true},
        {"another cost",
         "MasterCode=" + hash.substr(0, hash.find(",t=")) + ",t=3" + hash.substr(hash.find(",p=")),
         false, true},
        {"no value", "MasterCode=", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(userFile(), "[General]\n" + c.line + "\n");
        ::testing::internal::CaptureStderr();
        const DeploymentSettings settings = readDeploymentSettings();
        const std::string said = ::testing::internal::GetCapturedStderr();
        const CuratorSecrets secrets("", "", settings.masterCode);
        EXPECT_EQ(secrets.matches(CuratorSecret::MasterCode, secret), c.accepted)
            << settings.masterCode;
        if (c.accepted) {
            EXPECT_EQ(settings.masterCode, hash);
        }
        if (!c.named) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(said.rfind("kervistest: " + userFile().toStdString() + ": MasterCode не хеш", 0),
                  0u)
            << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(!said.empty() && said.back() == '\n') << "one whole line";
        EXPECT_EQ(said.find(secret), std::string::npos) << "the value is not shown: " << said;
    }
}

} // namespace
