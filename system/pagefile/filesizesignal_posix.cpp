// SPDX-License-Identifier: MIT
#include "filesizesignal.h"

#include <csignal>

namespace filesizesignal {

void ignore() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace filesizesignal
