// SPDX-License-Identifier: MIT
#include "common/kervistesterror.h"
#include "scriptedrandom.h"
#include "testrun/testrun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>

namespace fs = std::filesystem;

namespace {

class RecordingDisplay : public PageDisplay {
public:
    void navigate(const fs::path& file) override { requests.push_back(file); }
    std::vector<fs::path> requests;
};

// A run begun in a directory of its own, as start-up begins it: no display yet.
class TestRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory =
            fs::temp_directory_path() /
            ("kervistest-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        std::vector<int> draws(75);
        std::iota(draws.rbegin(), draws.rend(), 0);
        random = ScriptedRandom(draws);
    }
    void TearDown() override { fs::remove_all(directory); }

    TestRun newRun() {
        return TestRun([this](std::error_code&) { return directory; });
    }
    std::string fileBytes() const {
        std::ifstream in(directory / "tester.html", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path directory;
    ScriptedRandom random;
    SeedClock clock = [] { return std::uint64_t{777}; };
};

} // namespace

TEST_F(TestRunTest, BeginningWritesTheIntroductionAndDrawsTheOrderWithoutAWindow) {
    TestRun run = newRun();
    beginTestRun(run, random, clock);
    EXPECT_EQ(fileBytes(), introductionLine() + "\r\n");
    EXPECT_EQ(fileBytes().size(), 174u);
    EXPECT_EQ(run.page.lines(), std::vector<std::string>{introductionLine()});
    EXPECT_EQ(run.state.stepNo, -1);
    EXPECT_EQ(run.state.currentQuestion, -100);
    EXPECT_EQ(run.state.totalQuestions, 0);
    EXPECT_EQ(run.state.correctCount, 0);
    EXPECT_TRUE(run.state.resultCode.empty());
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{777});
    EXPECT_EQ(run.state.questionSchedule[0], 74) << "the scripted draws, in slot order";
    EXPECT_EQ(run.state.questionSchedule[74], 0);
}

TEST_F(TestRunTest, TheDisplayAttachedLaterIsSentToThePageOnce) {
    TestRun run = newRun();
    beginTestRun(run, random, clock);
    RecordingDisplay display;
    run.page.setDisplay(&display);
    EXPECT_EQ(display.requests, std::vector<fs::path>{directory / "tester.html"});
    // What waited is delivered once; later shows go straight to the display.
    run.page.setDisplay(&display);
    EXPECT_EQ(display.requests.size(), 1u);
    run.page.showPage();
    EXPECT_EQ(display.requests.size(), 2u);
}

TEST_F(TestRunTest, AFailingWriteStillDrawsTheOrderAndLeavesNothingToShow) {
    fs::create_directory(directory / "tester.html");
    TestRun run = newRun();
    EXPECT_THROW(beginTestRun(run, random, clock), KervisError);
    EXPECT_EQ(run.state.stepNo, -1);
    EXPECT_EQ(run.state.currentQuestion, -100);
    EXPECT_EQ(run.state.questionSchedule[0], 74) << "the order is drawn all the same";
    EXPECT_EQ(random.calls(), 75u);
    RecordingDisplay display;
    run.page.setDisplay(&display);
    EXPECT_TRUE(display.requests.empty()) << "the page was never shown";
}
