// SPDX-License-Identifier: MIT
#include "pagefile.h"

#include "pagefile_system.h"
#include "rules/common/kervistesterror.h"
#include "rules/page/pagetext.h"

namespace pagefile {

void throwCannotCreate(const std::filesystem::path& file, const std::string& reason) {
    throw KervisError("Cannot create file \"" + systemPathText(file) + "\". " + reason);
}

void throwStreamWriteError() {
    throw KervisError("Stream write error");
}

} // namespace pagefile

PageFile::PageFile() : PageFile(processCurrentDirectory, Reach::ThroughCurrentDirectory) {}

PageFile::PageFile(DirectoryReader folder, Reach reach)
    : folder_(std::move(folder)), reach_(reach) {}

std::filesystem::path PageFile::processCurrentDirectory(std::error_code& error) {
    return std::filesystem::current_path(error);
}

void PageFile::setDisplay(PageDisplay* display) {
    display_ = display;
    if (display_ != nullptr && pendingAddress_) {
        display_->navigate(pendingAddress_->page, pendingAddress_->name);
        pendingAddress_.reset();
    }
}

PageAddress PageFile::address(std::error_code& error) const {
    const std::filesystem::path folder = folder_(error);
    // Without a readable folder the name alone is still tried, so the failure
    // is the system's own.
    if (error)
        return {kFileName, kFileName};
    if (reach_ == Reach::ThroughCurrentDirectory)
        return {kFileName, folder / kFileName};
    return {folder / kFileName, folder / kFileName};
}

void PageFile::write(const std::vector<std::string>& lines) {
    std::error_code error;
    writePageFile(address(error), lines);
}

void PageFile::show(const std::string& name) {
    std::error_code error;
    const PageAddress page = address(error);
    if (error)
        throw KervisError(error.message());
    if (display_ != nullptr)
        display_->navigate(page, name);
    else
        pendingAddress_ = PendingAddress{page, name};
}

void writePageFile(const PageAddress& page, const std::vector<std::string>& lines) {
    pagefile::replaceFile(page, pageFileBytes(lines));
}

void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    writePageFile(PageAddress{file, file}, lines);
}
