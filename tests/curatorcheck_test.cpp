// SPDX-License-Identifier: MIT
#include "access/curatorcheck.h"
#include "common/kervistesterror.h"

#include "testsecrets.h"
#include <gtest/gtest.h>

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Each hash takes a tenth of a second: they are made once and shared.
struct TestHashes {
    std::string prefixA = argon2id(kPrefixA);
    std::string prefixB = argon2id(kPrefixB);
    std::string master = argon2id(kMaster);
};
const TestHashes& hashes() {
    static const TestHashes made;
    return made;
}

LocalClockReading at(int year, int month, int day, int hour, int minute, int second) {
    return {year, month, day, hour, minute, second};
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const KervisError& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(CuratorCheckTest, NumberTextFollowsDateAndSlot) {
    struct Case {
        LocalClockReading now;
        const char* login;
        const char* number;
    };
    const std::vector<Case> cases = {
        // TimeSum 16: 5 + 3 + 9 + 0 - 1.
        {at(2010, 3, 5, 9, 5, 30), "abc", "15678384"},
        {at(2010, 3, 5, 9, 0, 0), "abc", "15678384"},
        {at(2010, 3, 5, 9, 9, 59), "abc", "15678384"},
        // The next slot: TimeSum 17.
        {at(2010, 3, 5, 9, 10, 0), "abc", "16658283"},
        // A day earlier and a slot later: 16 again, in any year.
        {at(2024, 3, 4, 9, 10, 0), "abc", "15678384"},
        {at(2010, 3, 4, 9, 19, 59), "abc", "15678384"},
        // The largest sum, 70, and the smallest, 1.
        {at(2010, 12, 31, 23, 59, 59), "abc", "68592930"},
        {at(2011, 1, 1, 0, 0, 0), "abc", "979899"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(curatorNumberText(c.login, c.now, ','), c.number)
            << c.now.day << '.' << c.now.month << ' ' << c.now.hour << ':' << c.now.minute;
    }
}

TEST(CuratorCheckTest, AnEmptyLoginIsAConversionError) {
    EXPECT_EQ(errorOf([] { curatorNumberText("", at(2010, 3, 5, 9, 5, 30), ','); }),
              "'' is not a valid floating point value");
}

TEST(CuratorCheckTest, PrintableAsciiRunsFromSpaceToTilde) {
    EXPECT_TRUE(isPrintableAscii(" !~AZaz09"));
    EXPECT_FALSE(isPrintableAscii("a\tb"));
    EXPECT_FALSE(isPrintableAscii("a\x7F"));
    EXPECT_FALSE(isPrintableAscii("\xC0\xE1")); // Windows-1251 letters
    EXPECT_FALSE(isPrintableAscii(std::string("a\0b", 3)));
    // Every single byte, so neither end of the range can move by one unseen.
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(isPrintableAscii(std::string(1, static_cast<char>(byte))),
                  byte >= 0x20 && byte <= 0x7E)
            << "byte " << byte;
    }
}

TEST(CuratorCheckTest, HashesAreArgon2idAndVerify) {
    const std::string hash = hashCuratorSecret(kMaster);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kMaster), std::string::npos);
    EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), kMaster.data(), kMaster.size()), 0);
    EXPECT_NE(hash, hashCuratorSecret(kMaster)) << "each hash has a salt of its own";
    EXPECT_TRUE(isCuratorSecretHash(hash));
    EXPECT_EQ(CuratorSecrets("", "", hash).accepts(kMaster, "15678384"), true);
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
        EXPECT_FALSE(secrets.accepts(kMaster, "979899"));
        EXPECT_FALSE(secrets.accepts(kPrefixA + "979899", "979899"));
    }
}

namespace {

struct SecretsCase {
    const char* what;
    std::string password;
    bool accepted;
};

void expectAccepts(const CuratorSecrets& secrets, const std::vector<SecretsCase>& cases,
                   const std::string& numberText) {
    for (const SecretsCase& c : cases)
        EXPECT_EQ(secrets.accepts(c.password, numberText), c.accepted) << c.what;
}

} // namespace

TEST(CuratorSecretsTest, AllSetAcceptsExactlyTheThreePasswords) {
    const CuratorSecrets secrets(hashes().prefixA, hashes().prefixB, hashes().master);
    const std::string n = "15678384";
    expectAccepts(secrets,
                  {
                      {"A + number", kPrefixA + n, true},
                      {"B + number", kPrefixB + n, true},
                      {"master code", kMaster, true},
                      {"A + another number", kPrefixA + "16658283", false},
                      {"space in front", " " + kPrefixA + n, false},
                      {"space at the end", kPrefixA + n + " ", false},
                      {"master with a space", kMaster + " ", false},
                      {"master + number", kMaster + n, false},
                      {"other case", "tST-a7X" + n, false},
                      {"A alone", kPrefixA, false},
                      {"number alone", n, false},
                      {"empty", "", false},
                      {"A's first six", kPrefixA.substr(0, 6), false},
                      {"number first", n + kPrefixA, false},
                  },
                  n);
    // The number text of a larger access number, in exponent form.
    EXPECT_TRUE(secrets.accepts(kPrefixB + "1,9597982002022E15", "1,9597982002022E15"));
}

TEST(CuratorSecretsTest, UnsetOrUnusableSecretsMatchNothing) {
    const std::string n = "15678384";
    const std::vector<SecretsCase> probes = {
        {"empty", "", false},
        {"number alone", n, false},
        {"A + number", kPrefixA + n, false},
        {"B + number", kPrefixB + n, false},
        {"master code", kMaster, false},
    };
    expectAccepts(CuratorSecrets(), probes, n);
    expectAccepts(CuratorSecrets("", "", ""), probes, n);

    // What a settings file might hold instead of a usable hash.
    char argon2i[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(argon2i, kMaster.data(), kMaster.size(),
                                    crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE,
                                    crypto_pwhash_ALG_ARGON2I13),
              0);
    const std::string truncated = hashes().master.substr(0, hashes().master.size() / 2);
    for (const std::string& unusable :
         {std::string("not a hash"), kMaster, std::string("$argon2id$"), truncated,
          std::string(argon2i), hashes().master + "$"}) {
        EXPECT_FALSE(isCuratorSecretHash(unusable)) << unusable;
        const CuratorSecrets secrets(unusable, unusable, unusable);
        EXPECT_FALSE(secrets.accepts(kMaster, n)) << unusable;
        EXPECT_FALSE(secrets.accepts(kMaster + n, n)) << unusable;
        EXPECT_FALSE(secrets.accepts("", n)) << unusable;
    }
}

TEST(CuratorSecretsTest, EachSecretStandsAlone) {
    const std::string n = "979899";
    expectAccepts(CuratorSecrets("", "", hashes().master),
                  {{"master code", kMaster, true},
                   {"A + number", kPrefixA + n, false},
                   {"number alone", n, false}},
                  n);
    expectAccepts(CuratorSecrets(hashes().prefixA, "", ""),
                  {{"A + number", kPrefixA + n, true},
                   {"B + number", kPrefixB + n, false},
                   {"master code", kMaster, false},
                   {"empty", "", false}},
                  n);
    expectAccepts(CuratorSecrets("", hashes().prefixB, ""),
                  {{"B + number", kPrefixB + n, true}, {"A + number", kPrefixA + n, false}}, n);
    // A secret of the wrong length can never match, whatever its hash.
    expectAccepts(CuratorSecrets(hashes().master, hashes().master, hashes().prefixA),
                  {{"A's text as the master code", kPrefixA, false},
                   {"master code + number", kMaster + n, false}},
                  n);
}
