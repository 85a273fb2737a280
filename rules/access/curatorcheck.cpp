// SPDX-License-Identifier: MIT
#include "curatorcheck.h"

#include "rules/access/accessnumber.h"
#include "rules/common/typedtext.h"

#include <optional>

namespace {

// The password as its printable ASCII bytes; nothing when it holds any other
// character, which can be part of no secret and must not turn into a "?"
// that could be one.
std::optional<std::string> printableAsciiBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit < 0x20 || unit > 0x7E)
            return std::nullopt;
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

} // namespace

std::string curatorNumberText(std::string_view loginCp1251, const LocalClockReading& now,
                              char decimalSeparator) {
    const int sum = timeSum(now.day, now.month, now.hour, now.minute / 10);
    return accessNumber(loginCp1251, sum, decimalSeparator);
}

bool isPrintableAscii(std::string_view text) {
    for (const char character : text) {
        if (character < 0x20 || character > 0x7E)
            return false;
    }
    return true;
}

CuratorCheck::CuratorCheck(std::shared_ptr<const SecretMatcher> secrets, LocalClock clock,
                           char decimalSeparator)
    : secrets_(std::move(secrets)), clock_(std::move(clock)), decimalSeparator_(decimalSeparator) {}

bool CuratorCheck::accepts(std::u16string_view login, std::u16string_view password) const {
    const std::string numberText =
        curatorNumberText(typedtext::toCp1251(login), clock_(), decimalSeparator_);
    const std::optional<std::string> typed = printableAsciiBytes(password);
    if (!typed || !secrets_)
        return false;
    const std::string_view text = *typed;
    // Each match of a secret costs tens of milliseconds, so only texts of the
    // right shape get one: a prefix of its length in front of the number
    // text, or a master code of its length.
    if (!numberText.empty() && text.size() == kAccessPrefixLength + numberText.size() &&
        text.substr(kAccessPrefixLength) == numberText) {
        const std::string_view prefix = text.substr(0, kAccessPrefixLength);
        if (secrets_->matches(CuratorSecret::AccessPrefixA, prefix) ||
            secrets_->matches(CuratorSecret::AccessPrefixB, prefix))
            return true;
    }
    return text.size() == kMasterCodeLength && secrets_->matches(CuratorSecret::MasterCode, text);
}
