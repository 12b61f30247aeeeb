// SPDX-License-Identifier: GPL-3.0-or-later
// Extended, the number type of every calculation, record and conversion: the 80-bit extended
// format (sign, 15-bit exponent, 64-bit significand), each operation rounded to nearest with
// ties to even and every floating-point exception masked. On amd64 and i386 it is the x87's
// long double; elsewhere, or with TARVEL_SOFT_EXTENDED on any processor, the same format in
// software, bit for bit what the x87 computes.
//
// Written once for both: the arithmetic operators, the comparisons, Extended(integer) and
// static_cast to an integer type (towards zero), and the helpers IsNan, IsInf, SignBit, Abs,
// Trunc, SignExponentOf and SignificandOf (the format's image, from the value itself).
#pragma once

#include <bit>
#include <cstdint>

#if TARVEL_SOFT_EXTENDED
#include "soft_extended.h"
using Extended = SoftExtended;
#else
#include "x87_extended.h"
using Extended = long double;
#endif

// The value with this image: the sign and the exponent, then the significand.
constexpr Extended ExtendedFromImage(std::uint16_t sign_exponent, std::uint64_t significand) {
#if TARVEL_SOFT_EXTENDED
  return SoftExtended::FromImage(sign_exponent, significand);
#else
  return std::bit_cast<long double>(x87_extended::Image{significand, sign_exponent, {}});
#endif
}

inline constexpr Extended kExtendedInfinity = ExtendedFromImage(0x7FFF, 0x8000'0000'0000'0000);
// The NaN that an invalid operation gives.
inline constexpr Extended kExtendedNaN = ExtendedFromImage(0xFFFF, 0xC000'0000'0000'0000);
inline constexpr Extended kExtendedMax = ExtendedFromImage(0x7FFE, 0xFFFF'FFFF'FFFF'FFFF);
inline constexpr Extended kExtendedDenormMin = ExtendedFromImage(0x0000, 1);

// The first `count` (at most 20) decimal digits of an integer `m` of 2^64 or more, exactly,
// into `digits`; returns the power of ten of the first.
int LeadingIntegerDigits(Extended m, int count, char* digits);
