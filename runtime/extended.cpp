// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if TARVEL_SOFT_EXTENDED

int LeadingIntegerDigits(Extended m, int count, char* digits) {
  // m = significand * 2^shift exactly.
  return SoftLeadingIntegerDigits(
      SignificandOf(m), (SignExponentOf(m) & 0x7FFF) - SoftExtended::kBias - 63, count, digits);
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
