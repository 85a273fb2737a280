// SPDX-License-Identifier: MIT
#include "entropyrandomsource.h"

#include <random>
#include <stdexcept>

namespace {

std::uint32_t randomDeviceWord() {
    // One device for the process: opening it is the slow part on a desktop.
    static std::random_device device;
    static_assert(sizeof(std::random_device::result_type) >= 4);
    return static_cast<std::uint32_t>(device());
}

} // namespace

EntropyRandomSource::EntropyRandomSource(WordSource words)
    : words_(words ? std::move(words) : WordSource(randomDeviceWord)) {}

int EntropyRandomSource::below(int n) {
    if (n < 1)
        throw std::invalid_argument("EntropyRandomSource::below needs a positive bound");
    constexpr std::uint64_t kWords = std::uint64_t{1} << 32;
    const auto bound = static_cast<std::uint64_t>(n);
    // The largest multiple of n that 32 bits hold: below it every value of
    // word % n comes from equally many words.
    const std::uint64_t limit = kWords - kWords % bound;
    for (;;) {
        const std::uint64_t word = words_();
        if (word < limit)
            return static_cast<int>(word % bound);
    }
}
