// SPDX-License-Identifier: MIT
#pragma once

#include "page/reportpage.h"

#include <string>
#include <vector>

// A page kept in memory, where no file is written: a browser shows the lines
// it holds once they are shown.
class MemoryPage : public PageOutput {
public:
    void write(const std::vector<std::string>& lines) override { written_ = lines; }
    void show() override {
        shown_ = written_;
        ++showCount_;
    }

    // The lines shown last; empty before anything is shown.
    const std::vector<std::string>& shownLines() const { return shown_; }
    // How many times the page was shown, so a display can tell a new showing
    // of the same lines.
    int showCount() const { return showCount_; }

private:
    std::vector<std::string> written_;
    std::vector<std::string> shown_;
    int showCount_ = 0;
};
