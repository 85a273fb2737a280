// SPDX-License-Identifier: MIT
#include "random.h"

#include <chrono>

// The clock's tick count since its epoch, in its implementation's unit, cast to unsigned.
std::uint64_t highResolutionClockReading() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
