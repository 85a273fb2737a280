// SPDX-License-Identifier: MIT
#include "localclock.h"

#include <QDateTime>

// Reads the clock once, so the date and time fields all come from the same instant; the month runs
// from 1 to 12 and the hour from 0 to 23.
LocalClockReading systemLocalClockReading() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}
