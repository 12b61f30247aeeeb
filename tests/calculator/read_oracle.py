#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Expected bits for the reading tests, made apart from the program's own reader.

Each argument is a number text as the shell gives it (write a NUL or a blank as \\0, \\t, \\n
or \\x20). The script follows steps R1 to R7 of calculator/conversions.h in exact rational
arithmetic, rounding each step to the 80-bit extended type by hand (64-bit significand, ties
to even, subnormals, overflow to infinity), and prints sign and exponent, significand and the
text. For comparison it also prints what glibc's strtold gives under the C locale, which is
correctly rounded; the two agree wherever the header says the reading is.
"""
import ctypes
import re
import sys
from fractions import Fraction

BIAS = 16383
MIN_EXP = 1 - BIAS  # exponent of the smallest normal number
INF = "inf"


def round_ext(x):
    """x (a Fraction, not zero) rounded to extended: (sign, biased exponent, significand)."""
    sign = 1 if x < 0 else 0
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    e = max(e, MIN_EXP)  # below the normal range the step stays that of the subnormals
    scaled = a / Fraction(2) ** (e - 63)
    m = scaled.numerator // scaled.denominator
    rest = scaled - m
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and m % 2 == 1):
        m += 1
    if m == 2**64:
        m, e = 2**63, e + 1
    if m < 2**63:  # subnormal, or zero after rounding
        return sign, 0, m
    if e + BIAS >= 0x7FFF:
        return sign, 0x7FFF, 2**63
    return sign, e + BIAS, m


class Ext:
    """An extended number: a signed zero, a finite Fraction or a signed infinity."""

    def __init__(self, sign, value):
        self.sign, self.value = sign, value  # value: Fraction (magnitude) or INF

    @staticmethod
    def of(x):
        if x == 0:
            return Ext(0, Fraction(0))
        sign, exponent, m = round_ext(x)
        if exponent == 0x7FFF:
            return Ext(sign, INF)
        scale = Fraction(2) ** ((exponent or 1) - BIAS - 63)
        return Ext(sign, m * scale)

    def signed(self):
        return -self.value if self.sign else self.value

    def mul(self, other):
        sign = self.sign ^ other.sign
        if INF in (self.value, other.value):
            return Ext(sign, INF)  # no 0 * Inf arises: a zero mantissa never gets scaled
        product = Ext.of(self.signed() * other.signed())
        return Ext(sign, product.value)

    def div(self, other):
        sign = self.sign ^ other.sign
        if other.value == INF:
            return Ext(sign, Fraction(0))
        quotient = Ext.of(self.signed() / other.signed())
        return Ext(sign, quotient.value)

    def add_digit(self, digit):
        return Ext.of(self.signed() + digit)

    def bits(self):
        if self.value == INF:
            return (self.sign << 15) | 0x7FFF, 2**63
        if self.value == 0:
            return self.sign << 15, 0
        sign, exponent, m = round_ext(self.signed())
        return (sign << 15) | exponent, m


TEN = Ext(0, Fraction(10))


def power_of_ten(k):
    """10^k as 1 multiplied by ten k times, each product rounded."""
    p = Ext(0, Fraction(1))
    for _ in range(k):
        p = p.mul(TEN)
        if p.value == INF:
            break
    return p


def parse(text):
    text = text.split("\0", 1)[0]  # R1
    if "," in text:  # R2
        return None
    text = text.strip("".join(map(chr, range(33))))  # R3
    if len(text) > 255:  # R4; one character a byte, as the arguments are decoded
        return None
    match = re.fullmatch(r"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?", text)
    if not match or not (match.group(2) or match.group(3)):  # R5
        return None
    return match.group(1) == "-", match.group(2), match.group(3) or "", int(match.group(4) or 0)


def read(text):
    parts = parse(text)
    if parts is None:
        return None
    negative, integer, fraction, exponent = parts
    v = Ext(0, Fraction(0))
    for c in integer + fraction:  # R6.1
        v = v.mul(TEN).add_digit(int(c))
    if negative:  # R6.2
        v = v.mul(Ext(1, Fraction(1)))
    if v.value == 0:  # R7
        return v
    n = exponent - len(fraction)  # R6.3
    if abs(n) > 4930:  # R6.4
        v = v.mul(power_of_ten(4930)) if n > 0 else v.div(power_of_ten(4930))
        n = n - 4930 if n > 0 else n + 4930
    if abs(n) > 4932:  # R6.5; such a power is infinite
        return v.mul(Ext(0, INF)) if n > 0 else v.div(Ext(0, INF))
    return v.mul(power_of_ten(n)) if n >= 0 else v.div(power_of_ten(-n))


def strtold_bits(text):
    """glibc's reading (sscanf's %Lf is strtold) of the text, as the C locale has it."""
    libc = ctypes.CDLL(None)
    raw = ctypes.create_string_buffer(16)
    libc.sscanf(text.encode("latin-1"), b"%Lf", raw)
    return int.from_bytes(raw.raw[8:10], "little"), int.from_bytes(raw.raw[:8], "little")


for argument in sys.argv[1:]:
    text = argument.encode("latin-1").decode("unicode_escape")  # each byte one character
    v = read(text)
    if v is None:
        print(f"{argument!r}: refused")
        continue
    sign_exponent, significand = v.bits()
    ours = f"0x{sign_exponent:04X}, 0x{significand:016X}"
    glibc = "0x{:04X}, 0x{:016X}".format(*strtold_bits(text.split("\0", 1)[0]))
    print(f"{argument!r}: {ours}" + ("" if glibc == ours else f"   (strtold: {glibc})"))
