// SPDX-License-Identifier: MIT
#include "rules/access/curatorcheck.h"
#include "rules/common/kervistesterror.h"
#include "system/secrets/curatorsecrets.h"

#include "testsecrets.h"
#include <gtest/gtest.h>

#include <memory>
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

LocalClock clockAt(const LocalClockReading& now) {
    return [now] { return now; };
}

// 5 March, 9:05: TimeSum 16, where the login abc has the number 15678384.
const LocalClockReading kMarchFifth = {2010, 3, 5, 9, 5, 30};

std::u16string typed(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Secrets that say what they were asked.
class RecordingSecrets : public SecretMatcher {
public:
    bool matches(CuratorSecret which, std::string_view candidate) const override {
        asked.push_back(static_cast<int>(which));
        candidates.emplace_back(candidate);
        return which == CuratorSecret::MasterCode && candidate == kMaster;
    }
    mutable std::vector<int> asked;
    mutable std::vector<std::string> candidates;
};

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

namespace {

struct SecretsCase {
    const char* what;
    std::string password;
    bool accepted;
};

// The check of the login `login` at `now`, over `secrets`.
void expectAccepts(const CuratorSecrets& secrets, const std::vector<SecretsCase>& cases,
                   const LocalClockReading& now = kMarchFifth,
                   const std::u16string& login = u"abc") {
    const CuratorCheck check(std::make_shared<CuratorSecrets>(secrets), clockAt(now), ',');
    for (const SecretsCase& c : cases)
        EXPECT_EQ(check.accepts(login, typed(c.password)), c.accepted) << c.what;
}

// 1 January, 0:00: TimeSum 1, where the number is the nick's code itself.
const LocalClockReading kNewYear = {2011, 1, 1, 0, 0, 0};

} // namespace

TEST(CuratorCheckTest, AllSetAcceptsExactlyTheThreePasswords) {
    const CuratorSecrets secrets(hashes().prefixA, hashes().prefixB, hashes().master);
    const std::string n = "15678384";
    expectAccepts(secrets, {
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
                           });
    // The number text of a larger access number, in exponent form: abcdef at
    // 1 January, 0:10.
    expectAccepts(secrets, {{"B + 1,9597982002022E15", kPrefixB + "1,9597982002022E15", true}},
                  at(2011, 1, 1, 0, 10, 0), u"abcdef");
}

TEST(CuratorCheckTest, UnsetOrUnusableSecretsMatchNothing) {
    const std::string n = "15678384";
    const std::vector<SecretsCase> probes = {
        {"empty", "", false},
        {"number alone", n, false},
        {"A + number", kPrefixA + n, false},
        {"B + number", kPrefixB + n, false},
        {"master code", kMaster, false},
    };
    expectAccepts(CuratorSecrets(), probes);
    expectAccepts(CuratorSecrets("", "", ""), probes);
    expectAccepts(CuratorSecrets("not a hash", kMaster, hashes().master + "$"), probes);
    // No secrets at all.
    const CuratorCheck check(nullptr, clockAt(kMarchFifth), ',');
    for (const SecretsCase& c : probes)
        EXPECT_FALSE(check.accepts(u"abc", typed(c.password))) << c.what;
}

TEST(CuratorCheckTest, EachSecretStandsAlone) {
    const std::string n = "979899";
    expectAccepts(CuratorSecrets("", "", hashes().master),
                  {{"master code", kMaster, true},
                   {"A + number", kPrefixA + n, false},
                   {"number alone", n, false}},
                  kNewYear);
    expectAccepts(CuratorSecrets(hashes().prefixA, "", ""),
                  {{"A + number", kPrefixA + n, true},
                   {"B + number", kPrefixB + n, false},
                   {"master code", kMaster, false},
                   {"empty", "", false}},
                  kNewYear);
    expectAccepts(CuratorSecrets("", hashes().prefixB, ""),
                  {{"B + number", kPrefixB + n, true}, {"A + number", kPrefixA + n, false}},
                  kNewYear);
    // A secret of the wrong length can never match, whatever its hash.
    expectAccepts(CuratorSecrets(hashes().master, hashes().master, hashes().prefixA),
                  {{"A's text as the master code", kPrefixA, false},
                   {"master code + number", kMaster + n, false}},
                  kNewYear);
}

TEST(CuratorCheckTest, EveryConversionComesBeforeAnyComparison) {
    const auto secrets = std::make_shared<RecordingSecrets>();
    const CuratorCheck check(secrets, clockAt(kMarchFifth), ',');
    // An empty login stops the press before the master code is compared.
    EXPECT_EQ(errorOf([&] { check.accepts(u"", typed(kMaster)); }),
              "'' is not a valid floating point value");
    EXPECT_TRUE(secrets->asked.empty());
    EXPECT_TRUE(check.accepts(u"x", typed(kMaster)));
}

TEST(CuratorCheckTest, OnlyPasswordsOfTheRightShapeReachTheSecrets) {
    const auto secrets = std::make_shared<RecordingSecrets>();
    const CuratorCheck check(secrets, clockAt(kMarchFifth), ',');
    const std::string n = "15678384";
    const struct {
        const char* what;
        std::u16string password;
        std::vector<std::string> candidates;
    } cases[] = {
        {"a prefix and the number", typed("Tst-A7x" + n), {"Tst-A7x", "Tst-A7x"}},
        {"six characters", u"abcdef", {"abcdef"}},
        {"another number", typed("Tst-A7x16658283"), {}},
        {"seven characters", u"abcdefg", {}},
        {"empty", u"", {}},
        // A character outside printable ASCII is part of no secret, also
        // where dropping it would leave one.
        {"a zero-width space in the master code", u"M@st\u200B3r", {}},
        {"a Cyrillic letter", u"M@st3\u0440", {}},
        {"a no-break space", u"M@st\u00A0r", {}},
        {"a tab", u"M@s\tt3", {}},
    };
    for (const auto& c : cases) {
        secrets->candidates.clear();
        check.accepts(u"abc", c.password);
        EXPECT_EQ(secrets->candidates, c.candidates) << c.what;
    }
}

TEST(CuratorCheckTest, TheLoginIsReadAsTypedTextIs) {
    const CuratorSecrets secrets(hashes().prefixA, "", "");
    // A byte-order mark or a zero-width space pasted with the login is not
    // part of it; a character without a Windows-1251 code counts as "?".
    expectAccepts(secrets, {{"abc with a byte-order mark", kPrefixA + "15678384", true}},
                  kMarchFifth, u"\uFEFFabc");
    expectAccepts(secrets, {{"abc with a zero-width space", kPrefixA + "15678384", true}},
                  kMarchFifth, u"ab\u200Bc");
    // "a?c" at TimeSum 16: 976399 x 16.
    expectAccepts(secrets, {{"a?c", kPrefixA + "15622384", true}}, kMarchFifth, u"a\u4E2Dc");
}
