// SPDX-License-Identifier: GPL-3.0-or-later
#include "soft_extended.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kLimb = 1'000'000'000;

// A decimal number, nine digits to a limb, the lowest limb first.
template <std::size_t N>
struct Decimal {
  std::array<std::uint32_t, N> limbs{};
  std::size_t size = 0;

  explicit Decimal(std::uint64_t value) {
    for (; value != 0; value /= kLimb) limbs[size++] = static_cast<std::uint32_t>(value % kLimb);
  }
  // Times 2^step, step at most 32.
  void Double(int step) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t t = (std::uint64_t{limbs[i]} << step) + carry;
      limbs[i] = static_cast<std::uint32_t>(t % kLimb);
      carry = t / kLimb;
    }
    for (; carry != 0; carry /= kLimb) limbs[size++] = static_cast<std::uint32_t>(carry % kLimb);
  }
  void Add(std::uint64_t value) {
    for (std::size_t i = 0; value != 0; ++i) {
      if (i == size) ++size;
      const std::uint64_t t = limbs[i] + value % kLimb;
      limbs[i] = static_cast<std::uint32_t>(t % kLimb);
      value = value / kLimb + t / kLimb;
    }
  }
  // The digits, without leading zeros; returns how many.
  int Text(char* text) const {
    int length = std::sprintf(text, "%u", static_cast<unsigned>(limbs[size - 1]));
    for (std::size_t i = size - 1; i-- > 0;) {
      length += std::sprintf(text + length, "%09u", static_cast<unsigned>(limbs[i]));
    }
    return length;
  }
};

}  // namespace

int SoftLeadingIntegerDigits(std::uint64_t significand, int shift, int count, char* digits) {
  // First the leading limbs only: past six limbs the lowest goes, and what it held is kept as a
  // bound on what the true number has beyond the limbs kept, so that it lies between `kept`
  // and `kept` + `bound`, in units of the lowest limb kept. Where both ends begin with the same
  // digits and have as many, those are the true number's.
  Decimal<12> kept(significand);
  double bound = 0;
  int dropped = 0;
  for (int left = shift; left > 0;) {
    const int step = std::min(left, 32);
    left -= step;
    kept.Double(step);
    bound = bound * static_cast<double>(std::uint64_t{1} << step);
    while (kept.size > 6) {
      std::copy(kept.limbs.begin() + 1, kept.limbs.begin() + static_cast<long>(kept.size),
                kept.limbs.begin());
      kept.limbs[--kept.size] = 0;
      ++dropped;
      // The limb dropped, below one unit, and the rounding of this bound itself.
      bound = bound / static_cast<double>(kLimb) * (1 + 0x1p-40) + 1;
    }
  }
  Decimal<12> above = kept;
  above.Add(static_cast<std::uint64_t>(bound) + 1);
  char low[128], high[128];
  const int length = kept.Text(low);
  if (above.Text(high) == length && std::memcmp(low, high, static_cast<std::size_t>(count)) == 0) {
    std::memcpy(digits, low, static_cast<std::size_t>(count));
    return length - 1 + 9 * dropped;
  }

  // Otherwise every digit: 2^16384 has 4933.
  Decimal<560> all(significand);
  for (int left = shift; left > 0;) {
    const int step = std::min(left, 32);
    left -= step;
    all.Double(step);
  }
  std::array<char, 5000> text;
  const int all_length = all.Text(text.data());
  std::memcpy(digits, text.data(), static_cast<std::size_t>(count));
  return all_length - 1;
}
