// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <vector>

// Stands in for a screen reader while it lives: accessibility is active, as
// when one runs, and every event the program sends it is recorded.
class AssistiveTechnology {
public:
    AssistiveTechnology();
    ~AssistiveTechnology();
    AssistiveTechnology(const AssistiveTechnology&) = delete;
    AssistiveTechnology& operator=(const AssistiveTechnology&) = delete;

    struct Event {
        QAccessible::Event type;
        QObject* object;
        // The inserted text of a text event, the removed text of a removal.
        QString text;
    };
    std::vector<Event> events;

    // The recorded events of `type` that came from `object`.
    std::vector<Event> eventsOf(QObject* object, QAccessible::Event type) const;
};
