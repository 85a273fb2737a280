// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/random.h"

#include <cstdint>
#include <functional>

// The browser's random source: every draw comes fresh from the system's
// entropy, which emscripten serves from crypto.getRandomValues. There is no
// state to seed, so the run's seeding from the clock does nothing here.
class EntropyRandomSource : public RandomSource {
public:
    // Yields one uniform 32-bit word per call.
    using WordSource = std::function<std::uint32_t()>;

    // Without a source, std::random_device is read.
    explicit EntropyRandomSource(WordSource words = {});

    void seed(std::uint64_t) override {}
    // Uniform without bias: words from the incomplete last block of n values
    // (the top 2^32 mod n of them) are thrown away and drawn again.
    int below(int n) override;

private:
    WordSource words_;
};
