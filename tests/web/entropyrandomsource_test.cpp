// SPDX-License-Identifier: MIT
// The browser's random source: draws from words of entropy without the bias of
// a plain remainder. The expected values are the words' remainders worked out
// by hand (Python's % gives the same).
#include "web/entropyrandomsource.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

struct DrawCase {
    int bound;
    std::vector<std::uint32_t> words;
    int expected;
    std::size_t wordsRead;
};

// The case as a failure's report and the suite's list name it.
void PrintTo(const DrawCase& draw, std::ostream* out) {
    *out << "below " << draw.bound << " from";
    for (std::uint32_t word : draw.words)
        *out << ' ' << word;
}

// 2^32 mod 3 = 1: the one word 0xFFFFFFFF is thrown away. 2^32 mod 75 = 46:
// the words from 4294967250 up are.
const DrawCase kDraws[] = {
    {1, {0xFFFFFFFF}, 0, 1},    {3, {0xFFFFFFFE}, 2, 1},
    {3, {0xFFFFFFFF, 5}, 2, 2}, {4, {0xFFFFFFFF}, 3, 1},
    {75, {4294967249}, 74, 1},  {75, {4294967250, 4294967295, 123456789}, 39, 3},
};

class EntropyDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(EntropyDraw, TakesTheFirstWordBelowTheLastWholeBlock) {
    const DrawCase& draw = GetParam();
    std::size_t read = 0;
    EntropyRandomSource random([&] { return draw.words.at(read++); });
    EXPECT_EQ(random.below(draw.bound), draw.expected);
    EXPECT_EQ(read, draw.wordsRead);
}

INSTANTIATE_TEST_SUITE_P(Words, EntropyDraw, ::testing::ValuesIn(kDraws));

TEST(EntropyRandomSource, SeedingChangesNoDraw) {
    std::uint32_t next = 10;
    EntropyRandomSource random([&] { return next++; });
    random.seed(1);
    EXPECT_EQ(random.below(4), 2);
    random.seed(1);
    EXPECT_EQ(random.below(4), 3);
}

TEST(EntropyRandomSource, RefusesABoundBelowOne) {
    EntropyRandomSource random([] { return 0u; });
    EXPECT_THROW(random.below(0), std::invalid_argument);
}

TEST(EntropyRandomSource, SystemDrawsStayInRange) {
    EntropyRandomSource random;
    std::vector<int> seen(75);
    for (int i = 0; i < 7500; ++i)
        ++seen.at(static_cast<std::size_t>(random.below(75)));
    // Each value is expected 100 times; none missing in 7500 draws is all but
    // certain (a chance of 75 * e^-100) for any source worth the name.
    for (int count : seen)
        EXPECT_GT(count, 0);
}

} // namespace
