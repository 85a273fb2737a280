// SPDX-License-Identifier: MIT
#include "pagefixture.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/reportpage.h"
#include "system/pagefile/pagefile.h"

TEST_F(PageFileTest, EachLineEndsInCrLfAndNothingIsAdded) {
    struct Case {
        std::vector<std::string> lines;
        std::string bytes;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"\xC2\xF1\xE5 <br><br>"}, "\xC2\xF1\xE5 <br><br>\r\n"},
        {{"", "x"}, "\r\nx\r\n"},
    };
    for (const auto& c : cases) {
        auto report = page();
        for (const auto& line : c.lines)
            report.addPageLine(line);
        report.writePage();
        EXPECT_EQ(fileBytes(), c.bytes);
        EXPECT_EQ(report.lines(), c.lines) << "the buffer is kept";
    }
}

TEST_F(PageFileTest, WritingReplacesALongerFile) {
    auto report = page();
    report.addPageLine(std::string(1000, 'x'));
    report.writePage();
    report.clearPage();
    report.addPageLine("y");
    report.writePage();
    EXPECT_EQ(fileBytes(), "y\r\n");
}

TEST_F(PageFileTest, ShowPageSendsTheDisplayToTheFileWithThePagesName) {
    RecordingDisplay display;
    auto report = page(&display);
    report.showPage("Страница");
    report.showPage("Другая страница");
    ASSERT_EQ(display.requests.size(), 2u);
    EXPECT_EQ(display.names, (std::vector<std::string>{"Страница", "Другая страница"}));
    EXPECT_EQ(display.requests[0], directory / "tester.html");
    EXPECT_EQ(display.requests[1], directory / "tester.html");
    EXPECT_TRUE(display.requests[0].is_absolute());
}

TEST_F(PageFileTest, AFileThatCannotBeCreatedNamesItsFullPath) {
    fs::create_directory(directory / "tester.html");
    auto report = page();
    report.addPageLine("kept");
    try {
        report.writePage();
        FAIL() << "no error";
    } catch (const KervisError& error) {
        const std::string expected =
            "Cannot create file \"" + (directory / "tester.html").string() + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        EXPECT_GT(std::string(error.what()).size(), expected.size()) << "the system's text";
    }
    EXPECT_EQ(report.lines(), std::vector<std::string>{"kept"});
}

TEST_F(PageFileTest, AFullDiskIsAStreamWriteError) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    fs::create_symlink("/dev/full", directory / "tester.html");
    auto report = page();
    report.addPageLine("line");
    try {
        report.writePage();
        FAIL() << "no error";
    } catch (const KervisError& error) {
        EXPECT_STREQ(error.what(), "Stream write error");
    }
}

TEST(ErrorBoxText, AFullStopFollowsALastCharacterAfterTheDot) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Stream write error", "Stream write error."},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"Cannot create file \"/a\". Is a directory", "Cannot create file \"/a\". Is a directory."},
        {"ends with a dot.", "ends with a dot."},
        {"ends with a comma,", "ends with a comma,"},
        {"ends with a bang!", "ends with a bang!"},
        {"ends with a slash/", "ends with a slash/."},
        {"Ошибка", "Ошибка."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.shown);
}
