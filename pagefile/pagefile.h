// SPDX-License-Identifier: MIT
#pragma once

#include "page/reportpage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Whatever displays the page file: it is told the file's absolute path and
// the page's name for assistive technology, and loads it later, after the
// current event.
class PageDisplay {
public:
    virtual ~PageDisplay() = default;
    virtual void navigate(const std::filesystem::path& absoluteFile, const std::string& name) = 0;
};

// The page on the desktop: "tester.html" in the current directory, read anew
// at every write and every show, and the display sent to it.
class PageFile : public PageOutput {
public:
    // Reads the current directory; sets the error and returns an empty path
    // when it cannot be read (for example once it has been removed).
    using DirectoryReader = std::function<std::filesystem::path(std::error_code&)>;

    static constexpr const char* kFileName = "tester.html";

    explicit PageFile(DirectoryReader currentDirectory = processCurrentDirectory);

    // A page shown while no display was attached is sent to the display now.
    void setDisplay(PageDisplay* display);

    // Creates "tester.html" anew with the lines.
    void write(const std::vector<std::string>& lines) override;
    // Sends the display to "tester.html" of the current directory, read now;
    // without a display the address waits for one. Throws KervisError with
    // the system's text when the directory cannot be read.
    void show(const std::string& name) override;

    static std::filesystem::path processCurrentDirectory(std::error_code& error);

private:
    DirectoryReader currentDirectory_;
    PageDisplay* display_ = nullptr;
    struct Address {
        std::filesystem::path file;
        std::string name;
    };
    std::optional<Address> pendingAddress_;
};

// Leaves exactly the lines' bytes in `file`, creating it when it is missing.
// Throws KervisError "Cannot create file "<file>". <reason>" when the file
// cannot be opened for writing or is not the user's to write, and "Stream write
// error" when not every byte reaches it; the file then holds the bytes that did.
// Never waits for a reader: a FIFO nobody reads fails at once. On Windows other
// programs may read the file meanwhile, and one that holds it against writing
// is waited out for half a second.
void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

// The bytes of `file` when it is a regular file of the user's own; nothing
// otherwise (a device, a FIFO, another user's file, no file at all).
std::optional<std::string> readPageFile(const std::filesystem::path& file);
