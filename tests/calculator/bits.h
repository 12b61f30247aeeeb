// SPDX-License-Identifier: GPL-3.0-or-later
// Exact comparison of extended numbers in tests: all 80 bits, so a negative zero or a last-bit
// difference shows. Where the machine's own long double is the x87 extended format, the C
// library's routines on it serve the tests as an independent reference (TARVEL_TEST_HOST_X87).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "conversions.h"
#include "extended.h"

struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};

inline Bits BitsOf(Extended value) { return {SignExponentOf(value), SignificandOf(value)}; }

inline std::string ToString(const Bits& bits) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// A constant written as the boxes are read; every text below 2^64 with at most 27 digits
// after the point is the nearest extended number, as a long double literal is on the x87.
inline Extended Decimal(std::string_view text) { return StrToFloat(text); }

#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#include "x87_extended.h"
#define TARVEL_TEST_HOST_X87 1
inline long double ToHost(Extended x) {
  return std::bit_cast<long double>(x87_extended::Image{SignificandOf(x), SignExponentOf(x), {}});
}
inline Extended FromHost(long double x) {
  return ExtendedFromImage(SignExponentOf(x), SignificandOf(x));
}
#else
#define TARVEL_TEST_HOST_X87 0
#endif
