// SPDX-License-Identifier: GPL-3.0-or-later
// The 80-bit extended format as the x87 computes it: long double on amd64 and i386. The same
// helpers as the software format (soft_extended.h) has, so that one program text serves both.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if !(defined(__x86_64__) || defined(__i386__)) || __LDBL_MANT_DIG__ != 64
#error "long double is the x87 extended format only on amd64 and i386"
#endif

namespace x87_extended {

// How the x87 lays the format out in memory: the significand, then the sign and exponent.
struct Image {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  unsigned char padding[sizeof(long double) - 10];
};

}  // namespace x87_extended

inline bool IsNan(long double x) noexcept { return std::isnan(x); }
inline bool IsInf(long double x) noexcept { return std::isinf(x); }
inline bool SignBit(long double x) noexcept { return std::signbit(x); }
inline long double Abs(long double x) noexcept { return std::fabs(x); }
inline long double Trunc(long double x) noexcept { return std::trunc(x); }

inline std::uint16_t SignExponentOf(long double x) noexcept {
  x87_extended::Image image;
  std::memcpy(&image, &x, 10);
  return image.sign_exponent;
}
inline std::uint64_t SignificandOf(long double x) noexcept {
  x87_extended::Image image;
  std::memcpy(&image, &x, 10);
  return image.significand;
}
