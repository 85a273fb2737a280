// SPDX-License-Identifier: MIT
// The settings command's write through real files in a folder of the test's
// own: what it finds under the name, a new file staged beside the old one and
// put in its place by a rename, and nothing left behind when it is not. The
// words of each answer. What only POSIX can show is in
// tests/settingswrite_posix_test.cpp; the command itself in
// tests/settingscommand_test.cpp.
#include "filebytes.h"
#include "rules/common/kervistesterror.h"
#include "system/settingsfile/settingswrite_system.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using settingswrite::Failure;
using settingswrite::Found;
using settingswrite::Place;
using settingswrite::Readers;

namespace {

// Every name in `folder` and below, relative to it.
std::vector<std::string> entriesOf(const fs::path& folder) {
    // Walks the folder and everything below it. Each path is taken relative to the folder and in
    // generic form, so the separator is "/" on every system. The names are sorted, so a comparison
    // does not hang on the order the system lists them in.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// reasonText gives fixed words for each failure kind. Only Other shows the system's own text, and
// only when that text is not empty; with an empty text it falls back to its own fixed words.
TEST(SettingsWrite, EachAnswerHasItsWords) {
    const struct {
        Failure::Kind kind;
        const char* systemText;
        const char* words;
    } failures[] = {
        {Failure::Kind::NoSpace, "", "нет места на диске"},
        {Failure::Kind::NoAccess, "", "нет доступа"},
        {Failure::Kind::ReadOnly, "", "диск доступен только для чтения"},
        {Failure::Kind::NoFolder, "", "нет такой папки"},
        {Failure::Kind::TooLarge, "",
         "файл больше, чем позволяет ограничение размера файлов (ulimit -f)"},
        {Failure::Kind::Other, "Input/output error", "Input/output error"},
        {Failure::Kind::Other, "", "ошибка записи"},
    };
    for (const auto& c : failures)
        EXPECT_EQ(settingswrite::reasonText({c.kind, c.systemText}), c.words) << c.words;

    // Each kind that is no plain file gets its own sentence, ending in the words that nothing was
    // written. For OthersLink, the sentence names the link from found.name, here "k.ini".
    const struct {
        Found::Kind kind;
        const char* words;
    } refusals[] = {
        {Found::Kind::Folder, "это папка, а не файл; ничего не записано"},
        {Found::Kind::Device, "это устройство, а не файл; ничего не записано"},
        {Found::Kind::Fifo, "это именованный канал (FIFO), а не файл; ничего не записано"},
        {Found::Kind::Socket, "это сокет, а не файл; ничего не записано"},
        {Found::Kind::OthersLink,
         "ссылка k.ini принадлежит другому пользователю, и по ней команда не пишет; ничего не "
         "записано"},
    };
    for (const auto& c : refusals) {
        Found found;
        found.kind = c.kind;
        found.name = "k.ini";
        EXPECT_EQ(settingswrite::refusal(found), c.words) << c.words;
    }
    // A missing name and a plain file are both written to, so refusal gives no words for them.
    for (const Found::Kind writable : {Found::Kind::Missing, Found::Kind::File}) {
        Found found;
        found.kind = writable;
        EXPECT_EQ(settingswrite::refusal(found), std::nullopt);
    }
    // A lookup that failed is refused with the words of its failure, the same words reasonText
    // gives for NoAccess above.
    Found failed;
    failed.kind = Found::Kind::Failed;
    failed.failure.kind = Failure::Kind::NoAccess;
    EXPECT_EQ(settingswrite::refusal(failed), "нет доступа");
}

// Each test gets a fresh temporary folder. folder_ is declared after temp_, so it is set only once
// temp_ exists.
class SettingsWriteFolder : public ::testing::Test {
protected:
    TempFolder temp_;
    fs::path folder_ = temp_.path();
};

TEST_F(SettingsWriteFolder, AFileIsReplacedOnlyWhenTheStagedOneIsPutInItsPlace) {
    const fs::path file = folder_ / "kervistest.ini";
    putBytes(file, "[General]\nOld=1\n");
    {
        Place place(file);
        ASSERT_EQ(place.found().kind, Found::Kind::File);
        EXPECT_EQ(place.found().bytes, "[General]\nOld=1\n");
        // stage writes the new bytes under a name of its own and returns that path; the file under
        // the old name stays as it was.
        const fs::path staged = place.stage("[General]\nNew=2\n", Readers::OwnerOnly);
        EXPECT_EQ(bytesOf(staged), "[General]\nNew=2\n") << "read back by its path";
        EXPECT_EQ(bytesOf(file), "[General]\nOld=1\n") << "nothing changed before the rename";
        // commit puts the staged file in the file's place, so the new bytes are read under the old
        // name.
        place.commit(staged);
        EXPECT_EQ(bytesOf(file), "[General]\nNew=2\n");
    }
    // Once the Place is gone, the staged name has gone into the rename, and only the file is left.
    EXPECT_EQ(entriesOf(folder_), std::vector<std::string>{"kervistest.ini"});

    // Staged and then given up: the file stays as it was, nothing beside it.
    {
        Place place(file);
        place.stage("[General]\nOther=3\n", Readers::OwnerOnly);
        // A second stage, with nothing committed: when the Place goes, neither staged file is
        // left.
        place.stage("", Readers::OwnerOnly);
    }
    EXPECT_EQ(bytesOf(file), "[General]\nNew=2\n");
    EXPECT_EQ(entriesOf(folder_), std::vector<std::string>{"kervistest.ini"});
}

TEST_F(SettingsWriteFolder, MissingFoldersAreMadeForTheFileAndRemovedWhenItIsNotWritten) {
    const fs::path file = folder_ / "Kervistest" / "deeper" / "kervistest.ini";
    {
        Place place(file);
        ASSERT_EQ(place.found().kind, Found::Kind::Missing);
        // Finding what is under a name makes nothing, not even the missing folders.
        EXPECT_TRUE(fs::is_empty(folder_)) << "nothing is made before the write";
        // stage makes the two missing folders before it writes the file.
        place.stage("[General]\n", Readers::OwnerOnly);
        EXPECT_TRUE(fs::is_directory(file.parent_path()));
    }
    // Leaving without commit removes the staged file and both folders made for it.
    EXPECT_TRUE(fs::is_empty(folder_)) << "the folders made for it went with it";
    {
        Place place(file);
        place.commit(place.stage("[General]\nA=1\n", Readers::OwnerOnly));
    }
    EXPECT_EQ(bytesOf(file), "[General]\nA=1\n");
    // After a commit, the folders that were made stay, holding the file.
    EXPECT_EQ(entriesOf(folder_), (std::vector<std::string>{"Kervistest", "Kervistest/deeper",
                                                            "Kervistest/deeper/kervistest.ini"}));
}

TEST_F(SettingsWriteFolder, WhatIsNoFileIsFoundForWhatItIs) {
    fs::create_directory(folder_ / "folder");
    putBytes(folder_ / "plain", "not a folder");
    EXPECT_EQ(Place(folder_ / "folder").found().kind, Found::Kind::Folder);
    // The test's own folder is found as a folder, like any other.
    EXPECT_EQ(Place(folder_).found().kind, Found::Kind::Folder);
    // A name under a plain file cannot be looked up, so it is found as Failed. refusal then gives
    // NoFolder's words.
    const Place inFile(folder_ / "plain" / "kervistest.ini");
    ASSERT_EQ(inFile.found().kind, Found::Kind::Failed);
    EXPECT_EQ(settingswrite::refusal(inFile.found()), "нет такой папки");
    // None of these lookups made or removed a name.
    EXPECT_EQ(entriesOf(folder_), (std::vector<std::string>{"folder", "plain"}));
}

} // namespace
