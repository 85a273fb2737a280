// SPDX-License-Identifier: MIT
#include "pageview.h"

#include "desktop/ui/errorreporter.h"
#include "rules/page/pagetext.h"
#include "system/pagefile/pagefile.h"

#include <QImage>
#include <QTextDocument>

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Tab and Shift+Tab move on to the next control, also past a link on the
    // page: the view is read, never worked with the keyboard.
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // The scroll bar's track is always there, as in a browser: a long page is
    // then laid out once, not again when a scroll bar appears and narrows it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view's top 8 pixels lie above the window's client area: a margin like
    // a browser's keeps the first line of text clear of them.
    document()->setDocumentMargin(12);
}

void PageView::navigate(const PageAddress& page, const std::string& name) {
    requestedFile_ = page;
    requestedName_ = QString::fromStdString(name);
    if (loadPending_)
        return;
    loadPending_ = true;
    // The load runs after the event, outside every handler: an error it meets
    // goes to the error box like a handler's, never into the event loop.
    runLater(this, [this] { loadRequestedFile(); });
}

QVariant PageView::loadResource(int type, const QUrl&) {
    // An empty value of the kind asked for: on nothing at all the document
    // would read a local file or a share of that name itself.
    switch (type) {
    case QTextDocument::ImageResource:
        return QImage();
    case QTextDocument::StyleSheetResource:
        return QString();
    default:
        return QByteArray();
    }
}

void PageView::loadRequestedFile() {
    loadPending_ = false;
    ++loadCount_;
    shownFile_ = requestedFile_;
    // The file declares no character set: it is Windows-1251 text. A file that
    // cannot be read, or is no regular file, shows as a blank page.
    // Read as it was written: through the current directory when it is there.
    const std::optional<std::string> bytes = readPageFile(shownFile_);
    // The name first, so that a screen reader told of the new text finds the
    // view already named for it; setHtml tells it of the text.
    setAccessibleName(requestedName_);
    setHtml(QString::fromStdString(pageHtml(bytes ? *bytes : std::string())));
}
