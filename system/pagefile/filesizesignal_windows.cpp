// SPDX-License-Identifier: MIT
// Windows has no file-size limit of a process, and no signal for one: a write
// that does not fit fails on its own.
#include "filesizesignal.h"

namespace filesizesignal {

void ignore() {}

} // namespace filesizesignal
