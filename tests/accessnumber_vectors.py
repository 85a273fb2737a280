#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Derives access-number test vectors apart from the C++ code, with exact rationals.

The extended format is emulated with fractions.Fraction: every multiply-by-10 and
every add of the code text's reading is rounded to a 64-bit significand, ties to
even, then the product by TimeSum is rounded once the same way. The text is
formed from the exact decimal value of that binary number: its first 18
significant digits rounded to nearest (ties to even), cut to 15 by the 16th digit.

  accessnumber_vectors.py NICK TIMESUM   the number text of one nick (UTF-8 on the
                                         command line, read as Windows-1251)
  accessnumber_vectors.py --value M E    the text of M x 2^E, with the texts that
                                         forming 17 and 19 digits would give
  accessnumber_vectors.py --edge         the nicks and TimeSums where forming 17 or
                                         19 digits instead of 18 changes the text
  accessnumber_vectors.py --near-boundaries
                                         values M x 2^E (2^63 <= M < 2^64) whose value
                                         over the power of ten that leaves 18 digits
                                         lies within 2^-58 of a half (a tie of the
                                         rounding) or of a whole number, with their texts
"""

import math
import sys
from fractions import Fraction

# The longest code text has 4932 digits, past the default limit of int to str.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

SIGNIFICAND_BITS = 64


def round_extended(x):
    """x rounded to a 64-bit significand, to nearest, ties to even (no range limits)."""
    x = Fraction(x)
    if x == 0:
        return x
    sign = -1 if x < 0 else 1
    numerator, denominator = abs(x.numerator), x.denominator
    # Settle the exponent so that 2^63 <= x / 2^exponent < 2^64.
    exponent = numerator.bit_length() - denominator.bit_length() - SIGNIFICAND_BITS
    while Fraction(numerator, denominator) >= Fraction(2) ** (exponent + SIGNIFICAND_BITS):
        exponent += 1
    while Fraction(numerator, denominator) < Fraction(2) ** (exponent + SIGNIFICAND_BITS - 1):
        exponent -= 1
    # round() on a Fraction is half-even
    significand = round(Fraction(numerator, denominator) / Fraction(2) ** exponent)
    return sign * significand * Fraction(2) ** exponent


def nick_code_number(nick_bytes):
    value = Fraction(0)
    for digit in "".join(str(byte) for byte in nick_bytes):
        value = round_extended(value * 10)
        value = round_extended(value + int(digit))
    return value


def access_value(nick_bytes, time_sum):
    return round_extended(time_sum * nick_code_number(nick_bytes))


def number_text(value, separator=",", formed=18, shown=15):
    value = Fraction(value)
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    value = abs(value)
    # value = 0.d1d2... x 10^exponent
    exponent = len(str(value.numerator)) - len(str(value.denominator))
    while value >= Fraction(10) ** exponent:
        exponent += 1
    while value < Fraction(10) ** (exponent - 1):
        exponent -= 1
    leading = round(value * Fraction(10) ** (formed - exponent))
    if leading == 10**formed:
        leading //= 10
        exponent += 1
    digits = str(leading)
    kept = int(digits[:shown])
    if digits[shown] >= "5":
        kept += 1
        if kept == 10**shown:
            kept //= 10
            exponent += 1
    digits = str(kept).rstrip("0") or "0"
    count = len(digits)
    if -3 <= exponent <= shown:
        if exponent >= 1:
            if count <= exponent:
                return sign + digits + "0" * (exponent - count)
            return sign + digits[:exponent] + separator + digits[exponent:]
        return sign + "0" + separator + "0" * -exponent + digits
    mantissa = digits[0] + (separator + digits[1:] if count > 1 else "")
    return sign + mantissa + "E" + str(exponent - 1)


def differs(value):
    """The formed-digit counts next to 18 that would write this value otherwise."""
    text = number_text(value)
    return [formed for formed in (17, 19) if number_text(value, formed=formed) != text]


def c_string(nick_bytes):
    """The nick as a C++ string literal, split where a hex escape would run on."""
    text = ""
    escaped = False
    for byte in nick_bytes:
        if 0x20 < byte < 0x7F and chr(byte) not in '\\"':
            if escaped and chr(byte) in "0123456789abcdefABCDEF":
                text += '" "'
            text += chr(byte)
            escaped = False
        else:
            text += "\\x%02X" % byte
            escaped = True
    return '"' + text + '"'


# Nicks as moderators of the game choose them; the tests use those that hit the edge.
EDGE_NICKS = ["Kervis", "Shadow", "Romashka", "moderator", "DarkKnight", "Снежок", "Ведьма",
              "Снайпер", "Солнышко", "Барсик", "Фёдор77", "Снежок7", "Админ", "Котёнок"]


def edge():
    for nick in EDGE_NICKS:
        nick_bytes = nick.encode("cp1251")
        for time_sum in range(1, 71):
            value = access_value(nick_bytes, time_sum)
            other = differs(value)
            if other:
                print('{%s, %d, "%s"}, // %s: forming %s digits writes it otherwise'
                      % (c_string(nick_bytes), time_sum, number_text(value), nick,
                         " or ".join(map(str, other))))


def convergents(x, limit):
    """The convergents h/k of the continued fraction of x > 0, while k <= limit."""
    h_before, h = 0, 1
    k_before, k = 1, 0
    while True:
        whole = x.numerator // x.denominator
        h_before, h = h, whole * h + h_before
        k_before, k = k, whole * k + k_before
        if k > limit:
            return
        yield h, k
        if x == whole:
            return
        x = 1 / (x - whole)


def decimal_exponent(x):
    """d with 10^(d-1) <= x < 10^d."""
    d = len(str(x.numerator)) - len(str(x.denominator))
    while x >= Fraction(10) ** d:
        d += 1
    while x < Fraction(10) ** (d - 1):
        d -= 1
    return d


def near_boundaries():
    """For each exponent near a few through the range, the first significand whose
    scaled value lies that close to a half and the first that close to a whole
    number: the best rational approximations of the scale factor give them."""
    for start in [16320, 16000, 12345, 8000, 4000, 1000, 300, -300, -1000, -8000, -16000]:
        wanted = {"half", "whole"}
        for exponent in range(start, start - 64, -1):
            scale = decimal_exponent(Fraction(2) ** (63 + exponent)) - 18
            factor = Fraction(2) ** exponent / Fraction(10) ** scale
            largest = min(2**64, int(Fraction(10**18) / factor))
            for kind, x in (("half", 2 * factor), ("whole", factor)):
                if kind not in wanted:
                    continue
                for h, k in convergents(x, 2**64):
                    if 2**63 <= k < largest and (kind == "whole" or h % 2 == 1):
                        distance = abs(k * x - h) / (2 if kind == "half" else 1)
                        if distance < Fraction(1, 2**58):
                            value = k * Fraction(2) ** exponent
                            print('{0x%xULL, %d, "%s"}, // 2^%.1f from a %s'
                                  % (k, exponent, number_text(value),
                                     math.log2(distance), kind))
                            wanted.discard(kind)
                            break
            if not wanted:
                break


def main(argv):
    if argv[1:] == ["--edge"]:
        edge()
    elif argv[1:] == ["--near-boundaries"]:
        near_boundaries()
    elif len(argv) == 4 and argv[1] == "--value":
        value = int(argv[2]) * Fraction(2) ** int(argv[3])
        print(" ".join(number_text(value, formed=formed) for formed in (18, 17, 19)))
    elif len(argv) == 3:
        print(number_text(access_value(argv[1].encode("cp1251"), int(argv[2]))))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
