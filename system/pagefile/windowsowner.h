// SPDX-License-Identifier: MIT
#pragma once

// Who owns what the page file meets on Windows, as the rules of
// system/pagefile/pageowner.h and system/pagefile/sharedfolder.h judge it from
// the SIDs that Windows keeps. Only the _windows sources include it; it is
// built on Windows alone.
#include "system/pagefile/pageowner.h"

#include <filesystem>
#include <optional>

#include <windows.h>

namespace windowsowner {

// The process's token as the rule reads it, once; nothing when it cannot be
// read, and then nothing is the user's.
const std::optional<pageowner::TokenIdentity>& tokenIdentity();

// Whether the user owns what `handle` opened, which was opened with
// READ_CONTROL.
bool isTheUsersOwn(HANDLE handle);

// Whether others may make names in `folder`, by its owner and access list;
// true when they cannot be read.
bool othersMayMakeNames(const std::filesystem::path& folder);

} // namespace windowsowner
