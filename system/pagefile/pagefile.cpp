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

PageFile::PageFile() : PageFile(HeldFolder::currentDirectory()) {}

PageFile::PageFile(HeldFolder folder) : folder_(std::move(folder)) {}

PageFile::PageFile(const std::filesystem::path& folder) : PageFile(HeldFolder::open(folder)) {}

void PageFile::setDisplay(PageDisplay* display) {
    display_ = display;
    if (display_ != nullptr && pendingAddress_) {
        display_->navigate(pendingAddress_->page, pendingAddress_->name);
        pendingAddress_.reset();
    }
}

PageAddress PageFile::address() const {
    // Without a name for the folder the name alone is all there is to show.
    const std::filesystem::path absolute =
        folder_.path().empty() ? std::filesystem::path(kFileName) : folder_.path() / kFileName;
    return {kFileName, absolute, folder_};
}

void PageFile::write(const std::vector<std::string>& lines) {
    writePageFile(address(), lines);
}

void PageFile::show(const std::string& name) {
    if (display_ != nullptr)
        display_->navigate(address(), name);
    else
        pendingAddress_ = PendingAddress{address(), name};
}

void writePageFile(const PageAddress& page, const std::vector<std::string>& lines) {
    pagefile::replaceFile(page, pageFileBytes(lines));
}

void writePageFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    writePageFile(PageAddress{file, file, {}}, lines);
}

std::optional<std::string> readPageFile(const std::filesystem::path& file) {
    return readPageFile(PageAddress{file, file, {}});
}
