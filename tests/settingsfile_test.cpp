// SPDX-License-Identifier: MIT
// The settings command's check of an edit, through QSettings as the program
// reads a settings file: the edit of each file stands when every other key
// reads as it did, and falls when QSettings would read the other lines
// otherwise. Inputs the fuzz target found are kept here.
#include "system/settingsfile/settingsfile.h"
#include "system/settingsfile/settingstext.h"
#include "system/settingsfile/settingswrite_system.h"
#include "tempfolder.h"

#include <QMap>
#include <QString>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const std::string kHash =
    "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'a');

TEST(SettingsFileCheck, AnEditStandsOnlyWhereEveryOtherKeyReadsAsItDid) {
    struct Case {
        const char* what;
        std::string text;
        bool stands;
    };
    const Case cases[] = {
        {"no file yet", "", true},
        {"the command's own file", "[General]\nMasterCode=\"old\"\nCuratorTools=true\n", true},
        {"comments, a line without \"=\", unknown keys, another section",
         "# managed\n[General]\n; switch\nCuratorTools=false\nUnknown=1\nno equals\n[Display]\n"
         "Size=3\n",
         true},
        {"keys before the first section and a list", "Other=a, b\n[Display]\nSize=3\n", true},
        {"CR LF and CR line ends", "[General]\r\nA=1\rB=2\r\n", true},
        // Found by the fuzz target: a section named with "[" inside, one
        // without "]", and a key of nothing in it, which QSettings lists but
        // cannot look up.
        {"odd sections and an empty key", "[Genh[General]ere\n[DiA's@cex\n  @\n=\n", true},
        {"a form feed before \"[General]\" makes it no section", "[s]\nA=1\n\f[General]\nB=2\n",
         true},
        {"a quote left open swallows what follows", "# don't \"quote\n[General]\nOther=1\n", false},
        {"a line continued onto the section after it, which it swallows",
         "[General]\nOther=x\\\n[Display]\nSize=3\n", true},
        {"a last line that ends in a backslash would swallow the keys after it",
         "[General]\nOther=x\\", false},
    };
    const std::vector<settingstext::Setting> lines = {{"MasterCode", "\"" + kHash + "\""},
                                                      {"CuratorTools", "true"}};
    QMap<QString, QString> readBack;
    readBack.insert(QStringLiteral("MasterCode"), QString::fromStdString(kHash));
    readBack.insert(QStringLiteral("CuratorTools"), QStringLiteral("true"));
    const TempFolder folder;
    int file = 0;
    for (const Case& c : cases) {
        // A name of its own for each: QSettings keeps what it read of a path.
        const auto original = folder.path() / ("original-" + std::to_string(++file) + ".ini");
        const auto edited = folder.path() / ("edited-" + std::to_string(file) + ".ini");
        std::ofstream(original, std::ios::binary) << c.text;
        std::ofstream(edited, std::ios::binary)
            << settingstext::withSettings(c.text, lines, settingswrite::iniStyle());
        EXPECT_EQ(settingsfile::readsAsEdited(original, edited, readBack), c.stands) << c.what;
    }
}

} // namespace
