// SPDX-License-Identifier: MIT
#pragma once

#include "system/pagefile/pagefile.h"

#include <QTextBrowser>

// The test window's page display. A request only notes the file; the file is
// read once the event that asked has returned, so of several writes in one
// event the last is seen, and it is read afresh on every load.
class PageView : public QTextBrowser, public PageDisplay {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // `name` is what assistive technology calls the page, such as "Вопрос 6
    // из 75": the view takes it on when it loads the page, together with its
    // text.
    void navigate(const PageAddress& page, const std::string& name) override;

    // Nothing the page names is loaded: no image, style sheet or other
    // resource, from a file, a share (which would hand a host the user's
    // credentials) or anywhere else. The view shows the page's text alone.
    QVariant loadResource(int type, const QUrl& name) override;

    // How many times a file was loaded; one per event however many requests.
    int loadCount() const { return loadCount_; }
    // The absolute path of the file loaded last.
    const std::filesystem::path& shownFile() const { return shownFile_.absoluteFile; }

private:
    void loadRequestedFile();

    PageAddress requestedFile_;
    PageAddress shownFile_;
    QString requestedName_;
    bool loadPending_ = false;
    int loadCount_ = 0;
};
