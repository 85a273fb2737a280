// SPDX-License-Identifier: MIT
#include "pagefile.h"

#include "common/kervistesterror.h"
#include "page/pagetext.h"
#include "pagefile_system.h"

namespace pagefile {

// The path is quoted as systemPathText renders it for this system, and the reason follows
// unchanged after a period and a space.
void throwCannotCreate(const std::filesystem::path& file, const std::string& reason) {
    throw KervisError("Cannot create file \"" + systemPathText(file) + "\". " + reason);
}

void throwStreamWriteError() {
    throw KervisError("Stream write error");
}

} // namespace pagefile

PageFile::PageFile(DirectoryReader currentDirectory)
    : currentDirectory_(std::move(currentDirectory)) {}

std::filesystem::path PageFile::processCurrentDirectory(std::error_code& error) {
    return std::filesystem::current_path(error);
}

void PageFile::setDisplay(PageDisplay* display) {
    display_ = display;
    // The name travels with the path, so a display attached late gets the name the show was given.
    if (display_ != nullptr && pendingAddress_) {
        display_->navigate(pendingAddress_->file, pendingAddress_->name);
        pendingAddress_.reset();
    }
}

void PageFile::write(const std::vector<std::string>& lines) {
    std::error_code error;
    // The directory is read at every write, so a change of directory between writes moves the page
    // with it.
    const auto directory = currentDirectory_(error);
    // Without a readable directory the relative name is still tried, so the
    // failure is the system's own.
    writePageFile(error ? std::filesystem::path(kFileName) : directory / kFileName, lines);
}

void PageFile::show(const std::string& name) {
    std::error_code error;
    const auto directory = currentDirectory_(error);
    // A held address is replaced by each later show, name included.
    if (error)
        throw KervisError(error.message());
    if (display_ != nullptr)
        display_->navigate(directory / kFileName, name);
    else
        pendingAddress_ = Address{directory / kFileName, name};
}

// Only the conversion of lines to bytes happens here; opening, owner checks, short writes and
// truncation are left to the platform's replaceFile.
void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    pagefile::replaceFile(file, pageFileBytes(lines));
}
