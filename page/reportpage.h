// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Whatever displays the page file: it is told the file's absolute path and loads
// it later, after the current event.
class PageDisplay {
public:
    virtual ~PageDisplay() = default;
    virtual void navigate(const std::filesystem::path& absoluteFile) = 0;
};

// The test window's page: a buffer of Windows-1251 lines, written to
// "tester.html" in the current directory and shown in the page display.
class ReportPage {
public:
    // Reads the current directory; sets the error and returns an empty path
    // when it cannot be read (for example once it has been removed).
    using DirectoryReader = std::function<std::filesystem::path(std::error_code&)>;

    static constexpr const char* kFileName = "tester.html";

    explicit ReportPage(PageDisplay* display = nullptr,
                        DirectoryReader currentDirectory = processCurrentDirectory);

    // A page shown while no display was attached is sent to the display now.
    void setDisplay(PageDisplay* display);

    void clearPage() { lines_.clear(); }
    void addPageLine(std::string line) { lines_.push_back(std::move(line)); }
    // Creates "tester.html" anew with the buffer's lines; the buffer is kept.
    void writePage();
    // Sends the display to "tester.html" of the current directory, read now;
    // without a display the address waits for one.
    void showPage();

    const std::vector<std::string>& lines() const { return lines_; }

    static std::filesystem::path processCurrentDirectory(std::error_code& error);

private:
    PageDisplay* display_;
    DirectoryReader currentDirectory_;
    std::optional<std::filesystem::path> pendingAddress_;
    std::vector<std::string> lines_;
};
