// SPDX-License-Identifier: MIT
// The secrets' hash strings: how they are written, which are taken, and what
// a hash matches.
#include "rules/common/kervistesterror.h"
#include "system/secrets/curatorsecrets.h"
#include "system/secrets/secrethash.h"

#include "testsecrets.h"
#include <gtest/gtest.h>

#include <sodium.h>

#include <optional>
#include <string>

TEST(CuratorSecretsTest, HashesAreArgon2idAndVerify) {
    const std::string hash = hashCuratorSecret(kMaster);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kMaster), std::string::npos);
    EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), kMaster.data(), kMaster.size()), 0);
    EXPECT_NE(hash, hashCuratorSecret(kMaster)) << "each hash has a salt of its own";
    EXPECT_TRUE(isCuratorSecretHash(hash));
    EXPECT_TRUE(CuratorSecrets("", "", hash).matches(CuratorSecret::MasterCode, kMaster));
    EXPECT_FALSE(CuratorSecrets("", "", hash).matches(CuratorSecret::AccessPrefixA, kMaster));
    // The cost it is written with, which is the only one a check accepts.
    const std::optional<Argon2idCost> cost = argon2idCost(hash);
    ASSERT_TRUE(cost.has_value()) << hash;
    EXPECT_EQ(cost->version, 19u);
    EXPECT_EQ(cost->memoryKiB, 65536u);
    EXPECT_EQ(cost->passes, 2u);
    EXPECT_EQ(cost->lanes, 1u);
    EXPECT_TRUE(isWrittenCost(*cost));
}

// Hash strings written by hand, as someone who can plant a settings file
// would write them: none is computed, and none may reach Argon2, which would
// spend its cost on every check.
TEST(CuratorSecretsTest, OnlyTheCostTheSettingsCommandWritesIsAValidHash) {
    const std::string salt = "c29tZXNhbHRzb21lc2FsdA";                        // 16 bytes
    const std::string digest = "aGhoaGhoaGhoaGhoaGhoaGhoaGhoaGhoaGhoaGhoaGg"; // 32 bytes
    const auto hash = [&](const std::string& parameters) {
        return "$argon2id$" + parameters + "$" + salt + "$" + digest;
    };
    struct Case {
        std::string hash;
        bool parses;
        Argon2idCost cost; // as read, when it parses
        bool valid;
    };
    const Case cases[] = {
        {hash("v=19$m=65536,t=2,p=1"), true, {19, 65536, 2, 1}, true},
        // Absurd costs: 4 GiB, a million passes, 255 lanes, all at once.
        {hash("v=19$m=4194304,t=2,p=1"), true, {19, 4194304, 2, 1}, false},
        {hash("v=19$m=65536,t=1000000,p=1"), true, {19, 65536, 1000000, 1}, false},
        {hash("v=19$m=65536,t=2,p=255"), true, {19, 65536, 2, 255}, false},
        {hash("v=19$m=999999999,t=999999999,p=16"), true, {19, 999999999, 999999999, 16}, false},
        // libsodium's "sensitive" limits, and a cheaper cost: still not what
        // the command writes.
        {hash("v=19$m=1048576,t=4,p=1"), true, {19, 1048576, 4, 1}, false},
        {hash("v=19$m=8,t=1,p=1"), true, {19, 8, 1, 1}, false},
        {hash("v=16$m=65536,t=2,p=1"), true, {16, 65536, 2, 1}, false},
        // Not the strict form.
        {hash("v=19$m=065536,t=2,p=1"), false, {}, false},
        {hash("v=19$m=+65536,t=2,p=1"), false, {}, false},
        {hash("v=19$m= 65536,t=2,p=1"), false, {}, false},
        {hash("v=19$m=1000000000,t=2,p=1"), false, {}, false},
        {hash("v=19$m=99999999999999999999,t=2,p=1"), false, {}, false},
        {hash("v=19$t=2,m=65536,p=1"), false, {}, false},
        {hash("v=19$m=65536,t=2,p=1,data=c29tZQ"), false, {}, false},
        {hash("v=19$m=65536,t=2"), false, {}, false},
        {hash("m=65536,t=2,p=1"), false, {}, false},
        {"$ARGON2ID$v=19$m=65536,t=2,p=1$" + salt + "$" + digest, false, {}, false},
        {"$argon2i$v=19$m=65536,t=2,p=1$" + salt + "$" + digest, false, {}, false},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + salt + "A$" + digest, false, {}, false},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + salt + "$" + digest.substr(1), false, {}, false},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + salt + "$" + digest + "$", false, {}, false},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + salt + "$" + digest + "\n", false, {}, false},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + salt + "$" + digest.substr(0, 42) + "=",
         false,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hash);
        const std::optional<Argon2idCost> cost = argon2idCost(c.hash);
        EXPECT_EQ(cost.has_value(), c.parses);
        if (cost) {
            EXPECT_EQ(cost->version, c.cost.version);
            EXPECT_EQ(cost->memoryKiB, c.cost.memoryKiB);
            EXPECT_EQ(cost->passes, c.cost.passes);
            EXPECT_EQ(cost->lanes, c.cost.lanes);
        }
        const bool valid = isCuratorSecretHash(c.hash);
        EXPECT_EQ(valid, c.valid);
        // A check with a hash taken for valid runs Argon2 at its cost: only
        // the written cost may get that far.
        if (valid != c.valid)
            continue;
        const CuratorSecrets secrets(c.hash, c.hash, c.hash);
        EXPECT_FALSE(secrets.matches(CuratorSecret::MasterCode, kMaster));
        EXPECT_FALSE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixA));
    }
}

TEST(CuratorSecretsTest, UnsetOrUnusableHashesMatchNothing) {
    const std::string master = argon2id(kMaster);
    // What a settings file might hold instead of a usable hash.
    char argon2i[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(argon2i, kMaster.data(), kMaster.size(),
                                    crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE,
                                    crypto_pwhash_ALG_ARGON2I13),
              0);
    const std::string truncated = master.substr(0, master.size() / 2);
    for (const std::string& unusable :
         {std::string(), std::string("not a hash"), kMaster, std::string("$argon2id$"), truncated,
          std::string(argon2i), master + "$"}) {
        EXPECT_FALSE(isCuratorSecretHash(unusable)) << unusable;
        const CuratorSecrets secrets(unusable, unusable, unusable);
        for (const CuratorSecret which :
             {CuratorSecret::AccessPrefixA, CuratorSecret::AccessPrefixB,
              CuratorSecret::MasterCode}) {
            EXPECT_FALSE(secrets.matches(which, kMaster)) << unusable;
            EXPECT_FALSE(secrets.matches(which, "")) << unusable;
        }
    }
    EXPECT_FALSE(CuratorSecrets().matches(CuratorSecret::MasterCode, kMaster));
}

TEST(CuratorSecretsTest, EachHashStandsForItsOwnSecret) {
    const CuratorSecrets secrets(argon2id(kPrefixA), argon2id(kPrefixB), argon2id(kMaster));
    EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixA));
    EXPECT_TRUE(secrets.matches(CuratorSecret::AccessPrefixB, kPrefixB));
    EXPECT_TRUE(secrets.matches(CuratorSecret::MasterCode, kMaster));
    EXPECT_FALSE(secrets.matches(CuratorSecret::AccessPrefixA, kPrefixB));
    EXPECT_FALSE(secrets.matches(CuratorSecret::AccessPrefixB, kPrefixA));
    EXPECT_FALSE(secrets.matches(CuratorSecret::MasterCode, kPrefixA));
    // A candidate outside printable ASCII never reaches Argon2: its text
    // with a NUL inside would otherwise be cut there.
    EXPECT_FALSE(secrets.matches(CuratorSecret::MasterCode, kMaster + std::string(1, '\0')));
}
