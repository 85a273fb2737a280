// SPDX-License-Identifier: MIT
// The trial write that names why a settings file could not be written, and
// the words for each answer of the system. The full disk itself is tried on
// the settings command (tests/settingscommand_test.cpp, through a preloaded
// probe).
#include "system/settingsfile/writeprobe_system.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using writeprobe::Outcome;

namespace {

// The table expects the two Other rows to differ: the system's own text is passed through as it
// stands, and only when it is empty does reasonText fall back to a fixed phrase.
TEST(WriteProbe, EachAnswerHasItsWords) {
    const struct {
        Outcome::Kind kind;
        const char* systemText;
        const char* words;
    } cases[] = {
        {Outcome::Kind::Written, "", ""},
        {Outcome::Kind::NoSpace, "", "нет места на диске"},
        {Outcome::Kind::NoAccess, "", "нет доступа"},
        {Outcome::Kind::ReadOnly, "", "диск доступен только для чтения"},
        {Outcome::Kind::NoFolder, "", "нет такой папки"},
        {Outcome::Kind::Other, "Input/output error", "Input/output error"},
        {Outcome::Kind::Other, "", "ошибка записи"},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        outcome.kind = c.kind;
        outcome.systemText = c.systemText;
        // The expected words follow a failure so the report names which case broke.
        EXPECT_EQ(writeprobe::reasonText(outcome), c.words) << c.words;
    }
}

// Each test gets a fresh TempFolder; folder_ is set from temp_, which works only because members
// are initialised in declaration order and temp_ is declared first.
class WriteProbeFolder : public ::testing::Test {
protected:
    TempFolder temp_;
    fs::path folder_ = temp_.path();
};

TEST_F(WriteProbeFolder, AWritableFolderTakesTheTrialAndKeepsNothingOfIt) {
    // A settings file already sits in the folder, so the test can check that the trial leaves it
    // alone and removes only what it wrote itself.
    std::ofstream(folder_ / "kervistest.ini") << "[General]\n";
    // The sizes run from an empty trial through a single byte up to 70000 bytes, each expected to
    // be written.
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{70000}}) {
        const Outcome outcome = writeprobe::tryWrite(folder_, bytes);
        EXPECT_EQ(outcome.kind, Outcome::Kind::Written) << bytes << ": " << outcome.systemText;
    }
    std::size_t entries = 0;
    // After all three trials the folder must hold the settings file alone: anything the probe left
    // behind fails both the name check and the count.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "kervistest.ini");
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "the trial's file is gone";
}

TEST_F(WriteProbeFolder, AFolderThatIsNotThereIsNamed) {
    // A plain file is made here so that a path naming a file rather than a folder is expected to
    // be reported as NoFolder, like a missing folder and a folder nested under a missing one.
    std::ofstream(folder_ / "file") << "not a folder";
    for (const fs::path& missing :
         {folder_ / "missing", folder_ / "missing" / "deeper", folder_ / "file"}) {
        const Outcome outcome = writeprobe::tryWrite(missing, 100);
        EXPECT_EQ(outcome.kind, Outcome::Kind::NoFolder) << missing << ": " << outcome.systemText;
    }
}

} // namespace
