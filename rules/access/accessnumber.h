// SPDX-License-Identifier: MIT
#pragma once

#include "rules/access/extendedvalue.h"

#include <string>
#include <string_view>

// The nick's code text: each character's Windows-1251 code in decimal, joined.
std::string nickCodeText(std::string_view nickCp1251);

// The code text read as one decimal number, digit by digit: multiply by 10,
// then add the digit, each step rounded to the extended format (to nearest,
// ties to even). Throws KervisError "'<code text>' is not a valid floating
// point value" when the text is empty or its reading leaves the extended range
// (the largest value is about 1.18973149535723176502E4932).
ExtendedValue nickCodeNumber(std::string_view nickCp1251);

// day + month + hour + slot - 1; 1 (1 January, 0:00) to 70 (31 December, 23:50).
int timeSum(int day, int month, int hour, int slot);

// timeSum x number, rounded once to the extended format (to nearest, ties to
// even). Throws KervisError "Floating point overflow" when the product leaves
// the range.
ExtendedValue timeSumProduct(int timeSum, const ExtendedValue& number);

// A value with at most 15 significant digits, plain up to 15 integer digits and
// in exponent form beyond ("1,9597982002022E15" with a comma as separator).
std::string numberText(const ExtendedValue& value, char decimalSeparator);

// NumberText of timeSumProduct(timeSum, nickCodeNumber(nick)).
std::string accessNumber(std::string_view nickCp1251, int timeSum, char decimalSeparator);
