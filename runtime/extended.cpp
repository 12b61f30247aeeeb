// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if TARVEL_SOFT_EXTENDED

int LeadingIntegerDigits(Extended m, int count, char* digits) {
  // m = significand * 2^shift exactly, with shift at least 1 for m of 2^64 or more. Its
  // decimal digits, nine to a limb, the lowest limb first: the significand, doubled shift
  // times, up to 32 doublings a pass.
  constexpr std::uint64_t kLimb = 1'000'000'000;
  std::array<std::uint32_t, 560> limbs{};  // 2^16384 has 4933 digits
  std::size_t size = 0;
  for (std::uint64_t s = SignificandOf(m); s != 0; s /= kLimb) {
    limbs[size++] = static_cast<std::uint32_t>(s % kLimb);
  }
  for (int left = (SignExponentOf(m) & 0x7FFF) - SoftExtended::kBias - 63; left > 0;) {
    const int step = left < 32 ? left : 32;
    left -= step;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t t = (std::uint64_t{limbs[i]} << step) + carry;
      limbs[i] = static_cast<std::uint32_t>(t % kLimb);
      carry = t / kLimb;
    }
    for (; carry != 0; carry /= kLimb) limbs[size++] = static_cast<std::uint32_t>(carry % kLimb);
  }
  // The leading limb without its leading zeros, then nine digits for each limb after it.
  char text[40];
  int length = std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(limbs[size - 1]));
  const int exponent = length - 1 + 9 * static_cast<int>(size - 1);
  for (std::size_t i = size - 1; i-- > 0 && length < count;) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%09u",
                            static_cast<unsigned>(limbs[i]));
  }
  std::memcpy(digits, text, static_cast<std::size_t>(count));
  return exponent;
}

#else

int LeadingIntegerDigits(Extended m, int count, char* digits) {
  // First 27 significant digits from the C library, rounded only far beyond the `count` that
  // are asked for. A carry from that rounding into those would leave every digit after them
  // zero; unless they are, the first `count` digits are the exact ones. (All zero happens only
  // for a value within 10^-26 of a round number, as for 10^20 itself.) The point the locale
  // writes is skipped, whatever it is; no locale setting enters an integer.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.26Le", m);
  const char* const exponent_mark = std::strchr(buffer, 'e');
  char rounded[27];
  std::size_t found = 0;
  for (const char* c = buffer; c != exponent_mark && found < sizeof rounded; ++c) {
    if (*c >= '0' && *c <= '9') rounded[found++] = *c;
  }
  const auto n = static_cast<std::size_t>(count);
  const std::string_view guard(rounded + n, found - n);
  if (guard.find_first_not_of('0') != std::string_view::npos) {
    std::memcpy(digits, rounded, n);
    return std::atoi(exponent_mark + 1);
  }
  // Otherwise every digit, exactly: no rounding enters "%.0Lf" for a number without a
  // fraction.
  char exact[5000];
  const int length = std::snprintf(exact, sizeof exact, "%.0Lf", m);
  std::memcpy(digits, exact, n);
  return length - 1;
}

#endif
