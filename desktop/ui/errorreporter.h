// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/kervistesterror.h"

#include <QString>
#include <functional>

class QObject;

// The one place every handler's error ends up. By default it shows the
// "Kervistest" error box; tests put a recorder in its place so nothing blocks.
class ErrorReporter {
public:
    using Sink = std::function<void(const QString& text)>;

    static constexpr const char* kCaption = "Kervistest";

    // Replaces the sink; an empty sink restores the error box.
    static void setSink(Sink sink);
    // Shows `message` (UTF-8), with a full stop added where the box adds one.
    static void report(const std::string& message);

    // Runs a handler; an error it raises ends it there and is reported. Returns
    // whether the handler ran to its end.
    template <class Handler> static bool guard(Handler&& handler) noexcept {
        try {
            handler();
            return true;
        } catch (const KervisError& error) {
            report(error.message());
        } catch (const std::exception& error) {
            report(error.what());
        } catch (...) {
            report("Unknown error");
        }
        return false;
    }
};

// Runs `action` through the dispatcher once the current event has been
// handled, while `context` lives. Every queued call of the program goes
// through here, so an error in one is shown like a handler's.
void runLater(QObject* context, std::function<void()> action);

// A slot that runs `method` of `window` through the dispatcher.
template <class Window> auto dispatched(Window* window, void (Window::*method)()) {
    return [window, method] { ErrorReporter::guard([&] { (window->*method)(); }); };
}
