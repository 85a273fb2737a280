// SPDX-License-Identifier: MIT
#include "writeprobe.h"

namespace writeprobe {

// Gives the clause that follows the settings command's failure message; a Written outcome yields
// an empty string, so there is no reason to append.
std::string reasonText(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::Written:
        return {};
    case Outcome::Kind::NoSpace:
        return "нет места на диске";
    case Outcome::Kind::NoAccess:
        return "нет доступа";
    case Outcome::Kind::ReadOnly:
        return "диск доступен только для чтения";
    case Outcome::Kind::NoFolder:
        return "нет такой папки";
    case Outcome::Kind::Other:
        break;
    }
    // Other falls through to here: the system's own words when it gave some, otherwise a generic
    // phrase.
    return outcome.systemText.empty() ? "ошибка записи" : outcome.systemText;
}

} // namespace writeprobe
