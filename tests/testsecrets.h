// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <string>

// Secrets of the tests only; their hashes are made when the tests run.
inline const std::string kPrefixA = "Tst-A7x";
inline const std::string kPrefixB = "tst B#9";
inline const std::string kMaster = "M@st3r";

// An Argon2id hash string made straight with libsodium, as a deployment's is.
inline std::string argon2id(const std::string& secret) {
    EXPECT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(hash, secret.data(), secret.size(),
                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    return hash;
}
