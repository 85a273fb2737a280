// SPDX-License-Identifier: MIT
#pragma once

#include "rules/page/reportpage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The folder that holds the page: the process's current directory, which the
// process itself holds, or a folder held open by a handle of its own from the
// moment it is taken, so that nothing done to its name or to the folders
// above it can send the page elsewhere. It is named once, when it is taken,
// and never again: a press names the page without asking the system for the
// current directory, which may fail where it lies deep below a folder the
// user may enter but not list.
class HeldFolder {
public:
    // The current directory, unnamed.
    HeldFolder() = default;
    // The current directory, named now; unnamed when the system cannot name it.
    static HeldFolder currentDirectory();
    // `folder`, opened now and held. Throws KervisError "Cannot create file
    // "<folder>/tester.html". <reason>" when it cannot be opened.
    static HeldFolder open(const std::filesystem::path& folder);

    // Its absolute path as it was when it was taken; empty when unnamed.
    const std::filesystem::path& path() const { return path_; }
    bool isCurrentDirectory() const { return handle_ == nullptr; }

    // The system's handle of a folder held open (pagefile_posix.cpp,
    // pagefile_windows.cpp).
    struct Handle;
    const Handle* handle() const { return handle_.get(); }

private:
    HeldFolder(std::filesystem::path path, std::shared_ptr<const Handle> handle)
        : path_(std::move(path)), handle_(std::move(handle)) {}

    std::filesystem::path path_;
    std::shared_ptr<const Handle> handle_;
};

// The page file as it is reached and as it is named.
struct PageAddress {
    // What the system opens, from `folder`: in the program the name
    // "tester.html" alone, so that the file is reached through the folder
    // itself, at any depth.
    std::filesystem::path file;
    // Its absolute path, which names it to the user and in an error; the name
    // alone where the folder has none.
    std::filesystem::path absoluteFile;
    HeldFolder folder{};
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
// folder chosen in its place, and the display sent to it.
class PageFile : public PageOutput {
public:
    static constexpr const char* kFileName = "tester.html";

    // The page in the current directory, named now.
    PageFile();
    explicit PageFile(HeldFolder folder);
    // The page in `folder`, held from now on; throws as HeldFolder::open does.
    explicit PageFile(const std::filesystem::path& folder);

    // A page shown while no display was attached is sent to the display now.
    void setDisplay(PageDisplay* display);

    // Creates "tester.html" anew with the lines.
    void write(const std::vector<std::string>& lines) override;
    // Sends the display to "tester.html" of the folder; without a display the
    // address waits for one.
    void show(const std::string& name) override;

    const HeldFolder& folder() const { return folder_; }
    PageAddress address() const;

private:
    HeldFolder folder_;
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

// The bytes of the page's file when it is a regular file of the user's own;
// nothing otherwise (a device, a FIFO, another user's file, no file at all).
std::optional<std::string> readPageFile(const PageAddress& page);
// The same for a file reached by its path.
std::optional<std::string> readPageFile(const std::filesystem::path& file);
