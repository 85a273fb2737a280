// SPDX-License-Identifier: MIT
#include "desktop/app/platformstart.h"

#include "system/console/consoletext.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

constexpr int kExitNoPlatform = 1;

// A message of Qt's as it came, its context's texts copied: they may not
// outlive the call.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
bool holding = false;

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// Qt's held messages, written as Qt would have written them.
void letOut(QtMessageHandler handler) {
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(
            message.file.isNull() ? nullptr : message.file.constData(), message.line,
            message.function.isNull() ? nullptr : message.function.constData(),
            message.category.isNull() ? nullptr : message.category.constData());
        handler(message.type, context, message.text);
    }
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        const std::lock_guard<std::mutex> lock(heldLock);
        held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                        QByteArray(context.category), text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // With a display named, or the plugins' report asked for, the cause is
    // something else (a library the plugin lacks, a display that refuses):
    // Qt's own words about it come first.
    if (isSet(display) || isSet(waylandDisplay) || isSet(std::getenv("QT_DEBUG_PLUGINS")))
        letOut(previousHandler);
    consoletext::show(consoletext::Stream::Error,
                      platformFailureLine(display, waylandDisplay, std::getenv("QT_QPA_PLATFORM")));
    // Nothing of the half-made application is taken down: it holds no file
    // and no setting yet.
    std::_Exit(kExitNoPlatform);
}

} // namespace

PlatformStart::PlatformStart() {
    holding = true;
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

PlatformStart::~PlatformStart() {
    done();
}

void PlatformStart::done() {
    if (!holding)
        return;
    holding = false;
    qInstallMessageHandler(previousHandler);
    letOut(previousHandler);
}

std::string platformFailureLine(const char* display, const char* waylandDisplay,
                                const char* platform) {
    std::string what;
    if (isSet(platform))
        what = std::string("платформа Qt «") + platform + "» из QT_QPA_PLATFORM не запустилась, ";
    if (!isSet(display) && !isSet(waylandDisplay)) {
        what += "дисплей не найден (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
    } else {
        what += "не удалось открыть дисплей";
        if (isSet(display))
            what += std::string(" DISPLAY=") + display;
        if (isSet(waylandDisplay))
            what += std::string(isSet(display) ? "," : "") + " WAYLAND_DISPLAY=" + waylandDisplay;
    }
    return "kervistest: " + what +
           ": запустите программу в графическом сеансе или задайте дисплей в DISPLAY или "
           "WAYLAND_DISPLAY, а без дисплея — платформу Qt в QT_QPA_PLATFORM (например, "
           "offscreen)\n";
}
