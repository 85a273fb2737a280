// SPDX-License-Identifier: MIT
#include "reportpage.h"

#include "common/kervistesterror.h"
#include "pagefile.h"

// Starts with the display given, which may be null, and reads the current directory through the
// reader given, or the process's own by default.
ReportPage::ReportPage(PageDisplay* display, DirectoryReader currentDirectory)
    : display_(display), currentDirectory_(std::move(currentDirectory)) {}

std::filesystem::path ReportPage::processCurrentDirectory(std::error_code& error) {
    return std::filesystem::current_path(error);
}

void ReportPage::setDisplay(PageDisplay* display) {
    display_ = display;
    // Attaching a display sends it the address held back by a showPage made without one, then
    // forgets it; a null display only detaches, leaving any held address waiting.
    if (display_ != nullptr && pendingAddress_) {
        display_->navigate(*pendingAddress_);
        pendingAddress_.reset();
    }
}

void ReportPage::writePage() {
    std::error_code error;
    const auto directory = currentDirectory_(error);
    // Without a readable directory the relative name is still tried, so the
    // failure is the system's own.
    writePageFile(error ? std::filesystem::path(kFileName) : directory / kFileName, lines_);
}

void ReportPage::showPage() {
    std::error_code error;
    const auto directory = currentDirectory_(error);
    // Unlike writePage there is no relative fallback here: the display is told an absolute path.
    if (error)
        throw KervisError(error.message());
    // Without a display only the latest address is kept, each show replacing the one before.
    if (display_ != nullptr)
        display_->navigate(directory / kFileName);
    else
        pendingAddress_ = directory / kFileName;
}
