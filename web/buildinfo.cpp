// SPDX-License-Identifier: MIT
#include "buildinfo.h"

#include "bank/bankfingerprint.h"
#include "common/version.h"

namespace buildinfo {

std::string programVersion() {
    return kProgramVersion;
}

std::string bankFingerprint() {
    return kQuestionBankFingerprint;
}

} // namespace buildinfo
