// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What each page's footer names: the program's version and the fingerprint of
// the bank its module was built with.
namespace buildinfo {

std::string programVersion();
std::string bankFingerprint();

} // namespace buildinfo
