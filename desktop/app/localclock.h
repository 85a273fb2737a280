// SPDX-License-Identifier: MIT
#pragma once

#include "rules/access/curatorcheck.h"

// The computer's local date and time, now: the curator check's clock.
LocalClockReading systemLocalClockReading();
