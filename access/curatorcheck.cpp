// SPDX-License-Identifier: MIT
#include "curatorcheck.h"

#include "access/accessnumber.h"
#include "common/kervistesterror.h"

#include <sodium.h>

#include <ctime>

// The function-local static runs sodium_init only on the first call, an initialisation that C++11
// makes thread-safe. Every later call returns the stored outcome.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

namespace {

// Because of the short-circuit order, a secret that is not printable ASCII, or a hash that fails
// isCuratorSecretHash, returns false before the costly Argon2 verification runs.
bool verifies(const std::string& hash, std::string_view secret) {
    // Verification reads the secret in place: no copy of it is made.
    return isPrintableAscii(secret) && isCuratorSecretHash(hash) &&
           crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

} // namespace

// The clock is read once with time and then split in local time. tm_year counts from 1900 and
// tm_mon from 0, hence the corrections: tm_mon 0 becomes month 1.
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

std::string curatorNumberText(std::string_view loginCp1251, const LocalClockReading& now,
                              char decimalSeparator) {
    // The slot is minute / 10, from 0 to 5. For day 5, month 5, at 14:37, the slot is 3 and the
    // sum is 5 + 5 + 14 + 3 - 1 = 26.
    const int sum = timeSum(now.day, now.month, now.hour, now.minute / 10);
    return accessNumber(loginCp1251, sum, decimalSeparator);
}

// Empty text passes. Bytes from 0x80 up fail the first test where char is signed, since they read
// as negative, and the second test where it is unsigned, so any non-ASCII byte is rejected.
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
    // crypto_pwhash_str_alg writes a NUL-terminated string into the buffer, and the std::string
    // takes the text up to that terminator.
    return hash;
}

// The length bound keeps the text shorter than libsodium's hash buffer, which leaves room for the
// terminator. The prefix test rejects other algorithms before libsodium parses the rest.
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

// The two shapes cannot overlap: a prefix form has at least 8 characters (7 plus a non-empty
// number), while a master code has exactly 6. With the number text "1,9597982002022E15", a prefix
// form has 25 characters, and its first 7 are checked against prefix A and then prefix B.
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
