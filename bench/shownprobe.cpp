// SPDX-License-Identifier: MIT
// Linked into a program built for the start-up benchmark: once the first window
// has been exposed and painted, writes "shown <peak resident KiB> <monotonic
// clock, ns>" on standard output and ends the event loop. The program itself is
// left unchanged.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

class ShownProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            reported_ = true;
            // The expose handler paints and flushes the window; report once it
            // has returned.
            QTimer::singleShot(0, this, &ShownProbe::report);
        }
        return false;
    }

private:
    void report() {
        // The moment of the report by the program's own clock: a reading taken
        // by the benchmark on waking would add its own wait for a processor,
        // and what the program still does after the report would lengthen it.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const std::string line = "shown " + std::to_string(usage.ru_maxrss) + " " +
                                 std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
            std::perror("shown probe");
        QCoreApplication::quit();
    }

    bool reported_ = false;
};

void installShownProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new ShownProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installShownProbe)
