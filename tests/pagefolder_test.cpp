// SPDX-License-Identifier: MIT
// The page's folder: the current directory, unless the installed program was
// started in its own folder, which users cannot write.
#include "pagefile/pagefolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(PageFolderTest, OnlyTheProgramsOwnFolderThatCannotBeWrittenGivesWayToTheProfile) {
    const fs::path current = fs::path("C:") / "Program Files" / "Kervistest";
    const fs::path profile = fs::path("C:") / "Users" / "ivan";
    struct Case {
        const char* what;
        bool isProgramFolder;
        bool isWritable;
        fs::path profile;
        fs::path chosen;
    };
    const Case cases[] = {
        {"the installed copy started in its folder", true, false, profile, profile},
        {"the zip's copy, unpacked where the user may write", true, true, profile, current},
        {"another folder the user may not write: its error is the user's to see", false, false,
         profile, current},
        {"the Start-menu entry's folder", false, true, profile, current},
        {"no profile folder to go to", true, false, fs::path(), current},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagefolder::choose(current, c.isProgramFolder, c.isWritable, c.profile), c.chosen)
            << c.what;
    }
}
