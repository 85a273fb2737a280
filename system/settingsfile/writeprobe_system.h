// SPDX-License-Identifier: MIT
#pragma once

// The trial write behind system/settingsfile/writeprobe.h. Each system has its form
// in a source of its own (writeprobe_posix.cpp, writeprobe_windows.cpp).

#include "system/settingsfile/writeprobe.h"

#include <cstddef>
#include <filesystem>

namespace writeprobe {

// Creates a new file in `folder`, writes `bytes` bytes into it and flushes
// them to the disk, as QSettings writes a settings file beside the old one,
// then removes it; what the system answered at the first step that failed.
Outcome tryWrite(const std::filesystem::path& folder, std::size_t bytes);

} // namespace writeprobe
