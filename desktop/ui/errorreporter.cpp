// SPDX-License-Identifier: MIT
#include "errorreporter.h"

#include "desktop/ui/programicon.h"
#include "rules/common/kervistesterror.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace {

void showErrorBox(const QString& text) {
    // An error of start-up may come before the windows have their icon.
    useProgramIcon();
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ErrorReporter::kCaption), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // The text may quote what a user typed: never read it as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorReporter::Sink& currentSink() {
    static ErrorReporter::Sink sink = showErrorBox;
    return sink;
}

} // namespace

void ErrorReporter::setSink(Sink sink) {
    currentSink() = sink ? std::move(sink) : showErrorBox;
}

void ErrorReporter::report(const std::string& message) {
    const std::string text = errorBoxText(message);
    currentSink()(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void runLater(QObject* context, std::function<void()> action) {
    QMetaObject::invokeMethod(
        context, [action = std::move(action)] { ErrorReporter::guard(action); },
        Qt::QueuedConnection);
}
