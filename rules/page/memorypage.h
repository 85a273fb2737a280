// SPDX-License-Identifier: MIT
#pragma once

#include "rules/page/reportpage.h"

#include <string>
#include <vector>

// A page kept in memory, where no file is written, and the view that shows
// it: as the desktop's view loads the page file once the event that showed
// it is over, load() takes the lines written last, whatever was written after
// the show.
class MemoryPage : public PageOutput {
public:
    void write(const std::vector<std::string>& lines) override { written_ = lines; }
    void show(const std::string& name) override {
        requestedName_ = name;
        loadPending_ = true;
    }

    // What the view does once the event is over: when the event showed the
    // page, it loads the lines written last under the name last given.
    // Otherwise what it shows stays.
    void load() {
        if (!loadPending_)
            return;
        loadPending_ = false;
        displayed_ = written_;
        displayedName_ = requestedName_;
        ++loadCount_;
    }

    // The lines the view shows; empty before the first load.
    const std::vector<std::string>& displayedLines() const { return displayed_; }
    const std::string& displayedName() const { return displayedName_; }
    // How many times the view loaded the page, so a display can tell a new
    // showing of the same lines.
    int loadCount() const { return loadCount_; }

private:
    std::vector<std::string> written_;
    std::vector<std::string> displayed_;
    std::string requestedName_;
    std::string displayedName_;
    bool loadPending_ = false;
    int loadCount_ = 0;
};
