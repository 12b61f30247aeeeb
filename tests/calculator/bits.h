// SPDX-License-Identifier: GPL-3.0-or-later
// Exact comparison of extended numbers in tests: all 80 bits, so a negative zero or a last-bit
// difference shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};

inline Bits BitsOf(long double value) {
  Bits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

inline std::string ToString(const Bits& bits) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}
