// SPDX-License-Identifier: MIT
#include "buildinfo.h"

#include "rules/bank/bankfingerprint.h"
#include "rules/common/version.h"

namespace buildinfo {

// Both functions return copies of constants fixed when the module was built, so every call gives
// the same text.
std::string programVersion() {
    return kProgramVersion;
}

std::string bankFingerprint() {
    return kQuestionBankFingerprint;
}

} // namespace buildinfo
