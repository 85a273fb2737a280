// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One reading of the local clock: the date and the time of the curator check
// both come from it, so the two can never straddle midnight.
struct LocalClockReading {
    int year = 2000;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
};

using LocalClock = std::function<LocalClockReading()>;

// The access number the check compares against: AccessNumber of the login for
// the TimeSum of `now`, its day, month, hour and the tens of its minutes, so a
// number the generator made for a date and ten-minute slot matches during
// those ten minutes. Every conversion error of the login comes from here.
std::string curatorNumberText(std::string_view loginCp1251, const LocalClockReading& now,
                              char decimalSeparator);

// The shape of the deployment's secrets: printable ASCII, space (0x20) to
// tilde (0x7E), of these lengths.
constexpr std::size_t kAccessPrefixLength = 7;
constexpr std::size_t kMasterCodeLength = 6;
bool isPrintableAscii(std::string_view text);

// The deployment's three secrets.
enum class CuratorSecret { AccessPrefixA, AccessPrefixB, MasterCode };

// What the check asks of the secrets. The program's form keeps them as
// Argon2id hashes (system/secrets/curatorsecrets.h); the check never sees them.
class SecretMatcher {
public:
    virtual ~SecretMatcher() = default;
    // Whether `candidate` is the secret `which`; false while it is unset.
    virtual bool matches(CuratorSecret which, std::string_view candidate) const = 0;
};

// The curator check of the test window, one press of "Проверить": the access
// number of the login for the clock's ten-minute slot, then the password
// compared with AccessPrefixA followed by the number text, with
// AccessPrefixB followed by it and with MasterCode alone: whole texts,
// case-sensitive, no trimming.
class CuratorCheck {
public:
    // `secrets` null: no password is accepted.
    CuratorCheck(std::shared_ptr<const SecretMatcher> secrets, LocalClock clock,
                 char decimalSeparator);

    // The two fields' texts as typed. Every conversion comes before any
    // comparison: the login's error (an empty one, one beyond the range)
    // throws KervisError with nothing compared, the master code included.
    bool accepts(std::u16string_view login, std::u16string_view password) const;

private:
    std::shared_ptr<const SecretMatcher> secrets_;
    LocalClock clock_;
    char decimalSeparator_;
};
