// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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

// The computer's local date and time, now.
LocalClockReading systemLocalClockReading();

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

// Sets libsodium up, once for the process, before any of its functions is
// used; false when it cannot be, and then no secret is usable.
bool sodiumReady();

// An Argon2id hash string of `secret` with libsodium's interactive limits, as
// the settings file keeps it. Throws KervisError when hashing fails (out of
// memory).
std::string hashCuratorSecret(std::string_view secret);

// The cost parameters of an Argon2id hash string, read strictly: exactly
// "$argon2id$v=V$m=M,t=T,p=P$" with plain decimal numbers of at most nine
// digits, then a 16-byte salt and a 32-byte hash in unpadded Base64, and
// nothing after. Nothing for any other text.
struct Argon2idCost {
    unsigned long version = 0;
    unsigned long memoryKiB = 0;
    unsigned long passes = 0;
    unsigned long lanes = 0;
};
std::optional<Argon2idCost> argon2idCost(std::string_view hash);

// Whether `cost` is the one hashCuratorSecret writes: version 19 (0x13),
// libsodium's interactive memory and passes, one lane.
bool isWrittenCost(const Argon2idCost& cost);

// Whether `hash` is an Argon2id hash string of the cost the settings command
// writes, which verification can use. Anything else (empty, another algorithm
// or cost, a plain text) is not a valid hash and never matches: no check runs
// Argon2 with a cost that someone else chose.
bool isCuratorSecretHash(const std::string& hash);

// The curator check's three secrets, held only as hash strings. A hash is read
// only by a check, so holding the secrets needs no libsodium at start-up.
class CuratorSecrets {
public:
    // None set: no password is accepted.
    CuratorSecrets() = default;
    CuratorSecrets(std::string accessPrefixAHash, std::string accessPrefixBHash,
                   std::string masterCodeHash);

    // Whether `password` is AccessPrefixA or AccessPrefixB followed by
    // `numberText`, or MasterCode alone: whole texts, case-sensitive, no
    // trimming. A secret that is unset or not a usable hash matches nothing.
    bool accepts(std::string_view password, std::string_view numberText) const;

private:
    // As the settings file gave them; an unusable one matches nothing.
    std::string prefixA_;
    std::string prefixB_;
    std::string master_;
};
