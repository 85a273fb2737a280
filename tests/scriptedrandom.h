// SPDX-License-Identifier: MIT
#pragma once

#include "rules/common/random.h"

#include <stdexcept>
#include <vector>

// Plays back a fixed sequence of draws; records every bound it was asked for.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) : values_(std::move(values)) {}

    // Seeds are recorded for the test to check and never change what is drawn.
    void seed(std::uint64_t value) override { seeds.push_back(value); }
    int below(int n) override {
        // Running out throws, so a test that draws more than it scripted fails loudly; the bound
        // is recorded only for draws served.
        if (next_ >= values_.size())
            throw std::logic_error("the scripted sequence ran out");
        bounds.push_back(n);
        // The scripted value is returned as it stands, whatever n is.
        return values_[next_++];
    }
    void append(const std::vector<int>& more) {
        values_.insert(values_.end(), more.begin(), more.end());
    }
    // Draws served so far; a draw that threw is not counted.
    std::size_t calls() const { return next_; }

    std::vector<std::uint64_t> seeds;
    std::vector<int> bounds;

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};
