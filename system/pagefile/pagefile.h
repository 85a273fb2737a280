// SPDX-License-Identifier: MIT
#pragma once

#include "rules/page/reportpage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// The page file as it is reached and as it is named.
struct PageAddress {
    // What the system opens. In the current directory it is the name
    // "tester.html" alone: the file is then reached through the directory
    // itself, at any depth, and nothing done to the folders above it can send
    // it elsewhere.
    std::filesystem::path file;
    // Its absolute path, which names it to the user and in an error.
    std::filesystem::path absoluteFile;
};

// Whatever displays the page file: it is told the file's address and the
// page's name for assistive technology, and loads it later, after the current
// event.
class PageDisplay {
public:
    virtual ~PageDisplay() = default;
    virtual void navigate(const PageAddress& page, const std::string& name) = 0;
};

// The page on the desktop: "tester.html" in the current directory, or in a
// folder chosen in its place, read anew at every write and every show, and
// the display sent to it.
class PageFile : public PageOutput {
public:
    // Reads the page's folder; sets the error and returns an empty path when it
    // cannot be read (for example once it has been removed).
    using DirectoryReader = std::function<std::filesystem::path(std::error_code&)>;

    // How the folder is reached.
    enum class Reach {
        // By the path the reader gives: a folder chosen in place of the
        // current directory, or a test's.
        ByPath,
        // The reader gives the current directory's path, which only names the
        // file: it is created and opened through the directory itself.
        ThroughCurrentDirectory,
    };

    static constexpr const char* kFileName = "tester.html";

    // The page in the current directory.
    PageFile();
    explicit PageFile(DirectoryReader folder, Reach reach = Reach::ByPath);

    // A page shown while no display was attached is sent to the display now.
    void setDisplay(PageDisplay* display);

    // Creates "tester.html" anew with the lines.
    void write(const std::vector<std::string>& lines) override;
    // Sends the display to "tester.html" of the folder, read now; without a
    // display the address waits for one. Throws KervisError with the system's
    // text when the folder cannot be read.
    void show(const std::string& name) override;

    static std::filesystem::path processCurrentDirectory(std::error_code& error);

private:
    PageAddress address(std::error_code& error) const;

    DirectoryReader folder_;
    Reach reach_;
    PageDisplay* display_ = nullptr;
    struct PendingAddress {
        PageAddress page;
        std::string name;
    };
    std::optional<PendingAddress> pendingAddress_;
};

// Leaves exactly the lines' bytes in the page's file, creating it when it is
// missing. Throws KervisError "Cannot create file "<absoluteFile>". <reason>"
// when the file cannot be opened for writing or is not the user's to write, and
// "Stream write error" when not every byte reaches it; the file then holds the
// bytes that did. Never waits for a reader: a FIFO nobody reads fails at once.
// On Windows other programs may read the file meanwhile, and one that holds it
// against writing is waited out for half a second.
void writePageFile(const PageAddress& page, const std::vector<std::string>& lines);
// The same for a file reached and named by one path.
void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The bytes of `file` when it is a regular file of the user's own; nothing
// otherwise (a device, a FIFO, another user's file, no file at all).
std::optional<std::string> readPageFile(const std::filesystem::path& file);
