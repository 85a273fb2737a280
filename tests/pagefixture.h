// SPDX-License-Identifier: MIT
#pragma once

// The page file's tests: a fresh folder for each, and a display that records
// what it was sent to.
#include "rules/page/reportpage.h"
#include "system/pagefile/pagefile.h"
#include "tempfolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class RecordingDisplay : public PageDisplay {
public:
    void navigate(const PageAddress& page, const std::string& name) override {
        requests.push_back(page.absoluteFile);
        files.push_back(page.file);
        names.push_back(name);
    }
    // The absolute paths, and what the display opens.
    std::vector<fs::path> requests;
    std::vector<fs::path> files;
    std::vector<std::string> names;
};

class PageFileTest : public ::testing::Test {
protected:
    std::string fileBytes() const { return bytesOf(directory / "tester.html"); }
    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void putBytes(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A page on the file of the fixture's folder.
    ReportPage page(PageDisplay* display = nullptr) {
        file.setDisplay(display);
        return ReportPage(file);
    }

    TempFolder folder_;
    fs::path directory = folder_.path();
    // The page in the fixture's folder, held from the start of each test.
    PageFile file{directory};
};
