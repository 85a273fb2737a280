// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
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

// The date as "dd.MM.yyyy" (05.03.2010) and the time as "H:mm:ss" (9:05:30):
// fixed forms, whatever the user's locale, so the texts always read back as
// the 24-hour day, month, hour and slot.
std::string curatorDateText(const LocalClockReading& now);
std::string curatorTimeText(const LocalClockReading& now);

struct DateTextPieces {
    int day;
    int month;
};
struct TimeTextPieces {
    int hour;
    int slot;
};

// A date text with the day first: a one-digit day ("5.03.2010") gets a "0" in
// front, then characters 1-2 are the day and 4-5 the month. Throws KervisError
// "'<piece>' is not a valid integer value" for a piece that is no whole number
// ("'3.' ..." for 5.3.2010).
DateTextPieces readCuratorDateText(std::string text);

// A time text with the hour first: a one-digit hour ("9:05:30") gets a "0" in
// front, then characters 1-2 are the hour and character 4, the tens digit of
// the minutes, the slot. Throws as readCuratorDateText does.
TimeTextPieces readCuratorTimeText(std::string text);

// The access number the check compares against: the date text and the time
// text of `now` read back into TimeSum, then AccessNumber of the login. Every
// conversion error (of the texts, then of the login) comes from here.
std::string curatorNumberText(std::string_view loginCp1251, const LocalClockReading& now,
                              char decimalSeparator);

// The shape of the deployment's secrets: printable ASCII, space (0x20) to
// tilde (0x7E), of these lengths.
constexpr std::size_t kAccessPrefixLength = 7;
constexpr std::size_t kMasterCodeLength = 6;
bool isPrintableAscii(std::string_view text);

// An Argon2id hash string of `secret` with libsodium's interactive limits, as
// the settings file keeps it. Throws KervisError when hashing fails (out of
// memory).
std::string hashCuratorSecret(std::string_view secret);

// Whether `hash` is a well-formed Argon2id hash string that verification can
// use; anything else (empty, another algorithm, a plain text) never matches.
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
