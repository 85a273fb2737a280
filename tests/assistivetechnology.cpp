// SPDX-License-Identifier: MIT
#include "assistivetechnology.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

namespace {

// The one recorder that record() fills, set by the constructor and cleared by the destructor; a
// second recorder made while one lives takes its place.
AssistiveTechnology* current = nullptr;

// Only the platform's accessibility turns Qt's events on; offscreen it is
// there, and off until a screen reader would ask for it.
QPlatformAccessibility* platformAccessibility() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

// Installed as Qt's update handler; once no recorder is current, events are dropped.
void record(QAccessibleEvent* event) {
    if (!current)
        return;
    QString text;
    switch (event->type()) {
    case QAccessible::TextInserted:
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextUpdated:
        text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    default:
        break;
    }
    // Events other than the three text kinds keep an empty text.
    current->events.push_back({event->type(), event->object(), text});
}

} // namespace

AssistiveTechnology::AssistiveTechnology() {
    // Set before the handler goes in, so the first event already has somewhere to go.
    current = this;
    QAccessible::installUpdateHandler(record);
    // Activating the platform's accessibility is what makes QAccessible::isActive() true, which
    // the check below then confirms.
    QPlatformAccessibility* platform = platformAccessibility();
    EXPECT_NE(platform, nullptr) << "the platform has no accessibility";
    if (platform)
        platform->setActive(true);
    EXPECT_TRUE(QAccessible::isActive());
}

AssistiveTechnology::~AssistiveTechnology() {
    if (QPlatformAccessibility* platform = platformAccessibility())
        platform->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    current = nullptr;
}

// Keeps the recorded order, so the result can be compared against an expected sequence.
std::vector<AssistiveTechnology::Event>
AssistiveTechnology::eventsOf(QObject* object, QAccessible::Event type) const {
    std::vector<Event> found;
    for (const Event& event : events) {
        if (event.object == object && event.type == type)
            found.push_back(event);
    }
    return found;
}
