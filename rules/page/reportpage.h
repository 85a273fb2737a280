// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Where the page goes: the page file and its display on the desktop, memory in
// a browser.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    // Replaces the page with `lines`. Throws KervisError when it cannot; what
    // was shown before stays shown.
    virtual void write(const std::vector<std::string>& lines) = 0;
    // Has the page last written shown, after the current event, named
    // `name` for assistive technology (rules/page/pagename.h).
    virtual void show(const std::string& name) = 0;
};

// The test window's page: a buffer of Windows-1251 lines, written and shown
// through its output. Every writer of the page calls clearPage, addPageLine,
// writePage and showPage in that order.
class ReportPage {
public:
    explicit ReportPage(PageOutput& output) : output_(&output) {}

    void clearPage() { lines_.clear(); }
    void addPageLine(std::string line) { lines_.push_back(std::move(line)); }
    // Writes the buffer's lines; the buffer is kept.
    void writePage() { output_->write(lines_); }
    void showPage(const std::string& name) { output_->show(name); }

    const std::vector<std::string>& lines() const { return lines_; }
    // Puts back lines taken from lines() earlier: a step that could not write
    // its page leaves the buffer as it found it.
    void restoreLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

private:
    PageOutput* output_;
    std::vector<std::string> lines_;
};
