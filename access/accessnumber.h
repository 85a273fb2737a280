// SPDX-License-Identifier: MIT
#pragma once

#include <limits>
#include <string>
#include <string_view>

// The access number works in the 80-bit extended format; a platform whose long
// double is anything else would derive other numbers than the curator's.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the access number needs long double in the 80-bit extended format");

// The nick's code text: each character's Windows-1251 code in decimal, joined.
std::string nickCodeText(std::string_view nickCp1251);

// The code text read as one decimal number, digit by digit: multiply by 10,
// then add the digit, each step rounded to the extended format. Throws
// KervisError "'<code text>' is not a valid floating point value" when the text
// is empty or beyond the extended range. On x86 it computes with the x87
// precision control at 64 bits, whatever the caller set, and restores the
// caller's setting afterwards; so does AccessNumber.
long double nickCodeNumber(std::string_view nickCp1251);

// day + month + hour + slot - 1; 1 (1 January, 0:00) to 70 (31 December, 23:50).
int timeSum(int day, int month, int hour, int slot);

// A value with at most 15 significant digits, plain up to 15 integer digits and
// in exponent form beyond ("1,9597982002022E15" with a comma as separator).
std::string numberText(long double value, char decimalSeparator);

// NumberText of TimeSum x nickCodeNumber(nick), the product rounded once.
// Throws KervisError "Floating point overflow" when the product leaves the range.
std::string accessNumber(std::string_view nickCp1251, int timeSum, char decimalSeparator);
