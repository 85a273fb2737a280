// SPDX-License-Identifier: MIT
#pragma once

#include "rules/access/accessnumber.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The access number against an independent model of the extended arithmetic
// and of the C library's digits (the x87 with long double, or MPFR): the same
// nicks, code texts and values for every model, and one comparison of the
// readings, the products and their texts.

// Shown by GoogleTest as the value it is.
void PrintTo(const ExtendedValue& value, std::ostream* out);

namespace accessmodel {

// What a model computes, each in its own arithmetic.
class Model {
public:
    virtual ~Model() = default;
    // Reads the code text digit by digit, each step rounded; false when the
    // reading overflows.
    virtual bool read(const std::string& codeText) = 0;
    // Takes the value as the reading.
    virtual void set(const ExtendedValue& value) = 0;
    virtual ExtendedValue reading() const = 0;
    // timeSum x the reading, rounded once; false when it overflows.
    virtual bool multiply(int timeSum) = 0;
    virtual ExtendedValue product() const = 0;
    // The product's first 18 significant digits rounded to nearest, and the
    // exponent for which it is 0.d1...d18 x 10^exponent.
    virtual std::string formedDigits(int& exponent) const = 0;
};

// The number text of 18 formed digits, the cut to 15 written apart from the
// program's; a comma as separator.
std::string textOfFormedDigits(const std::string& digits, int exponent, bool negative);

// A nick with this code text: each digit the character of that code (0 to 9).
std::string nickOfCodeText(const std::string& digits);

std::vector<int> everyTimeSum(); // -3 to 70

// `count` nicks of 1 to `longest` random Windows-1251 bytes (1 to 255): the
// same on every machine for a seed.
std::vector<std::string> randomNicks(std::uint64_t seed, int count, int longest);

struct NickCase {
    std::string what;
    std::string nick;
    std::vector<int> timeSums;
};

// Code texts at the edges: the range of the reading and of the product for
// every TimeSum, 4925 to 4940 digits, powers of ten, ties of the 18-digit
// rounding.
std::vector<NickCase> craftedNicks();

struct ValueCase {
    ExtendedValue value;
    std::string text; // expected, from exact rationals; empty where not listed
};

// Values within 2^-58 of a tie of the 18-digit rounding or of a whole number
// when scaled to 18 digits, through the whole range; exact ties; powers of ten.
std::vector<ValueCase> craftedValues();

// Values whose product with timeSum lies next to the overflow edge.
std::vector<ExtendedValue> overflowEdgeValues(int timeSum);

// A block of random nicks, each for every TimeSum.
struct RandomBlock {
    std::uint64_t seed;
    int count;
    int longest;
};

// 4000 nicks of 1 to 1700 bytes and 5000 of 1 to 24: 666,000 cases in blocks
// that run side by side.
const std::vector<RandomBlock>& randomBlocks();
std::string blockName(const RandomBlock& block);
// Shown by GoogleTest as what it draws.
void PrintTo(const RandomBlock& block, std::ostream* out);

// The checks of each model's suite, as GoogleTest expectations.
void expectRandomBlockMatches(Model& model, const RandomBlock& block);
// Every parts-th crafted nick from the part-th on, so that the parts run side
// by side.
void expectCraftedNicksMatch(Model& model, int part, int parts);
constexpr int kCraftedNickParts = 4;
void expectCraftedValuesMatch(Model& model);
// For every TimeSum, values whose products straddle the overflow edge.
void expectOverflowEdgesMatch(Model& model);

// Runs the program and the model side by side and keeps the first mismatches.
class Comparison {
public:
    explicit Comparison(Model& model) : model_(model) {}

    // The nick's reading, then its product and text for each TimeSum.
    void nick(const std::string& nick, const std::vector<int>& timeSums);
    // The value as a reading, then its product and text for each TimeSum.
    void value(const ExtendedValue& value, const std::vector<int>& timeSums);

    long cases() const { return cases_; }
    long mismatches() const { return mismatches_; }
    // The first mismatches, one a line.
    std::string report() const;

private:
    void products(const ExtendedValue& reading, const std::vector<int>& timeSums);
    // What the case is about: the nick's code text or the value.
    std::string subject() const;
    void mismatch(const std::string& text);

    Model& model_;
    const std::string* codeText_ = nullptr;
    ExtendedValue value_;
    long cases_ = 0;
    long mismatches_ = 0;
    std::vector<std::string> kept_;
};

} // namespace accessmodel
