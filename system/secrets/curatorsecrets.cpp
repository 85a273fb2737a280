// SPDX-License-Identifier: MIT
#include "curatorsecrets.h"

#include "system/secrets/secrethash.h"

#include <sodium.h>

// The hashes are kept as given, without checking them here; whether each one is usable is decided
// on every matches call.
CuratorSecrets::CuratorSecrets(std::string accessPrefixAHash, std::string accessPrefixBHash,
                               std::string masterCodeHash)
    : prefixA_(std::move(accessPrefixAHash)), prefixB_(std::move(accessPrefixBHash)),
      master_(std::move(masterCodeHash)) {}

bool CuratorSecrets::matches(CuratorSecret which, std::string_view candidate) const {
    // Any value other than AccessPrefixA or AccessPrefixB falls to the master code. The cheap
    // checks on the candidate and the hash run first, so Argon2 verification only starts for a
    // printable candidate and a hash of the written cost.
    const std::string& hash = which == CuratorSecret::AccessPrefixA   ? prefixA_
                              : which == CuratorSecret::AccessPrefixB ? prefixB_
                                                                      : master_;
    // Verification reads the candidate in place: no copy of it is made.
    return isPrintableAscii(candidate) && isCuratorSecretHash(hash) &&
           crypto_pwhash_str_verify(hash.c_str(), candidate.data(), candidate.size()) == 0;
}
