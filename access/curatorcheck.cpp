// SPDX-License-Identifier: MIT
#include "curatorcheck.h"

#include "access/accessnumber.h"
#include "common/kervistesterror.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr char kDateSeparator = '.';
constexpr char kTimeSeparator = ':';

// Characters `first` to `first + count - 1` (counted from 1) of `text`, as far
// as the text reaches, read as a decimal integer.
int readPiece(const std::string& text, std::size_t first, std::size_t count) {
    const std::string piece = first - 1 < text.size() ? text.substr(first - 1, count) : "";
    if (piece.empty())
        throw invalidIntegerError(piece);
    int value = 0;
    for (const char character : piece) {
        if (character < '0' || character > '9')
            throw invalidIntegerError(piece);
        value = value * 10 + (character - '0');
    }
    return value;
}

// libsodium must be set up before any of its functions; false when it cannot
// be, and then no secret is usable.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool verifies(const std::string& hash, std::string_view secret) {
    // Verification reads the secret in place: no copy of it is made.
    return isPrintableAscii(secret) && isCuratorSecretHash(hash) &&
           crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

} // namespace

LocalClockReading systemLocalClockReading() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string curatorDateText(const LocalClockReading& now) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day, now.month, now.year);
    return text;
}

std::string curatorTimeText(const LocalClockReading& now) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", now.hour, now.minute, now.second);
    return text;
}

DateTextPieces readCuratorDateText(std::string text) {
    if (text.size() >= 2 && text[1] == kDateSeparator)
        text.insert(text.begin(), '0');
    const int day = readPiece(text, 1, 2);
    const int month = readPiece(text, 4, 2);
    return {day, month};
}

TimeTextPieces readCuratorTimeText(std::string text) {
    if (text.size() >= 2 && text[1] == kTimeSeparator)
        text.insert(text.begin(), '0');
    const int hour = readPiece(text, 1, 2);
    const int slot = readPiece(text, 4, 1);
    return {hour, slot};
}

std::string curatorNumberText(std::string_view loginCp1251, const LocalClockReading& now,
                              char decimalSeparator) {
    const DateTextPieces date = readCuratorDateText(curatorDateText(now));
    const TimeTextPieces time = readCuratorTimeText(curatorTimeText(now));
    const int sum = timeSum(date.day, date.month, time.hour, time.slot);
    return accessNumber(loginCp1251, sum, decimalSeparator);
}

bool isPrintableAscii(std::string_view text) {
    for (const char character : text) {
        if (character < 0x20 || character > 0x7E)
            return false;
    }
    return true;
}

std::string hashCuratorSecret(std::string_view secret) {
    char hash[crypto_pwhash_STRBYTES];
    if (!sodiumReady() || crypto_pwhash_str_alg(hash, secret.data(), secret.size(),
                                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                                crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw KervisError("Argon2id hashing failed (out of memory)");
    return hash;
}

bool isCuratorSecretHash(const std::string& hash) {
    static const std::string_view prefix = crypto_pwhash_argon2id_STRPREFIX;
    // needs_rehash parses the whole string and answers -1 for one it cannot use.
    return sodiumReady() && hash.size() < crypto_pwhash_STRBYTES &&
           hash.compare(0, prefix.size(), prefix) == 0 &&
           crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

CuratorSecrets::CuratorSecrets(std::string accessPrefixAHash, std::string accessPrefixBHash,
                               std::string masterCodeHash)
    : prefixA_(std::move(accessPrefixAHash)), prefixB_(std::move(accessPrefixBHash)),
      master_(std::move(masterCodeHash)) {}

bool CuratorSecrets::accepts(std::string_view password, std::string_view numberText) const {
    // Each verification costs tens of milliseconds, so only texts of the right
    // shape get one: a prefix of its length in front of the number text, or a
    // master code of its length.
    if (!numberText.empty() && password.size() == kAccessPrefixLength + numberText.size() &&
        password.substr(kAccessPrefixLength) == numberText) {
        const std::string_view head = password.substr(0, kAccessPrefixLength);
        if (verifies(prefixA_, head) || verifies(prefixB_, head))
            return true;
    }
    return password.size() == kMasterCodeLength && verifies(master_, password);
}
