// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <random>

// A source of uniform random integers. The schedule draw and the answer rows
// take one as a parameter so that tests can script its sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(std::uint64_t value) = 0;
    // A uniform integer from 0 to n - 1.
    virtual int below(int n) = 0;
};

// The program's own source: a Mersenne twister.
class StandardRandomSource : public RandomSource {
public:
    void seed(std::uint64_t value) override { engine_.seed(value); }
    int below(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

private:
    std::mt19937_64 engine_;
};

// A high-resolution clock reading, used as a seed.
using SeedClock = std::function<std::uint64_t()>;
std::uint64_t highResolutionClockReading();
