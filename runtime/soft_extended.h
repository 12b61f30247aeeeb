// SPDX-License-Identifier: GPL-3.0-or-later
// The 80-bit extended format in software, for processors without an x87: a sign, a 15-bit
// exponent (bias 16383) and a 64-bit significand with an explicit integer bit, with
// subnormals, infinities, NaN and negative zero. Every operation gives what the x87 gives
// with all exceptions masked, precision control at 64 bits and rounding to nearest, ties to
// even, down to the bit: one rounding of the exact result, also where it is subnormal;
// overflow to an infinity; an invalid operation (Inf - Inf, 0 x Inf, 0 / 0, Inf / Inf) gives
// the default NaN (sign set, significand C000'0000'0000'0000); a NaN operand comes through
// quieted, of two the quiet one before a signalling one, then the one with the larger
// significand, then the positive one. The encodings no operation makes behave as on the x87 too: a
// pseudo-denormal (exponent 0, integer bit set) is the number it stands for, and an unnormal,
// pseudo-infinity or pseudo-NaN (integer bit clear above exponent 0) is an invalid operand:
// unordered, and giving the default NaN.
//
// Everything is constexpr, so that a table of values can be computed by the compiler.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace soft_extended {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 U128;
#endif

// A 128-bit unsigned number in two halves.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// The 128-bit arithmetic from 64-bit halves, for processors whose compiler has no 128-bit
// integers (armhf, i386); built everywhere, so that a test compares it with theirs.
constexpr Wide MultiplyByHalves(std::uint64_t a, std::uint64_t b) noexcept {
  const std::uint64_t a0 = a & 0xFFFF'FFFF, a1 = a >> 32, b0 = b & 0xFFFF'FFFF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFF'FFFF) + (p10 & 0xFFFF'FFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFF'FFFF)};
}

// (n.hi:n.lo) / d for n.hi < d, one quotient bit a step.
constexpr QuotientRemainder DivideBitByBit(Wide n, std::uint64_t d) noexcept {
  std::uint64_t r = n.hi, q = n.lo;
  for (int i = 0; i < 64; ++i) {
    const bool carry = (r >> 63) != 0;
    r = (r << 1) | (q >> 63);
    q <<= 1;
    if (carry || r >= d) {
      r -= d;
      q |= 1;
    }
  }
  return {q, r};
}

constexpr Wide Multiply(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
  const U128 p = static_cast<U128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  return MultiplyByHalves(a, b);
#endif
}

// (n.hi:n.lo) / d for n.hi < d, so that the quotient fits in 64 bits.
constexpr QuotientRemainder Divide(Wide n, std::uint64_t d) noexcept {
#if defined(__SIZEOF_INT128__)
  const U128 numerator = (static_cast<U128>(n.hi) << 64) | n.lo;
  return {static_cast<std::uint64_t>(numerator / d), static_cast<std::uint64_t>(numerator % d)};
#else
  return DivideBitByBit(n, d);
#endif
}

}  // namespace soft_extended

class SoftExtended {
 public:
  static constexpr int kBias = 16383;
  static constexpr int kMaxExponent = 0x7FFF;  // infinities and NaN
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

  // Positive zero.
  constexpr SoftExtended() noexcept = default;

  // Every integer of up to 64 bits is exact; zero is positive.
  template <std::integral I>
  constexpr SoftExtended(I value) noexcept {  // NOLINT: converts implicitly, as a literal does
    bool negative = false;
    auto magnitude = static_cast<std::uint64_t>(value);
    if constexpr (std::is_signed_v<I>) {
      negative = value < 0;
      if (negative) magnitude = 0 - magnitude;
    }
    if (magnitude == 0) return;
    const int shift = std::countl_zero(magnitude);
    *this = Pack(negative, kBias + 63 - shift, magnitude << shift);
  }

  // The value with this image: the sign and the exponent, then the significand.
  static constexpr SoftExtended FromImage(std::uint16_t sign_exponent,
                                          std::uint64_t significand) noexcept {
    SoftExtended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t SignExponent() const noexcept { return sign_exponent_; }
  constexpr std::uint64_t Significand() const noexcept { return significand_; }

  static constexpr SoftExtended Infinity(bool negative = false) noexcept {
    return Pack(negative, kMaxExponent, kIntegerBit);
  }
  // The NaN an invalid operation gives.
  static constexpr SoftExtended DefaultNaN() noexcept {
    return Pack(true, kMaxExponent, kIntegerBit | kQuietBit);
  }

  constexpr bool Negative() const noexcept { return (sign_exponent_ >> 15) != 0; }
  // A NaN, or an encoding that counts as none.
  constexpr bool IsNaN() const noexcept {
    return Unsupported() || (Exponent() == kMaxExponent && significand_ != kIntegerBit);
  }
  constexpr bool IsInfinity() const noexcept {
    return Exponent() == kMaxExponent && significand_ == kIntegerBit;
  }
  constexpr bool IsZero() const noexcept { return Exponent() == 0 && significand_ == 0; }

  // The value towards zero as an integer of type I, for a value whose integer part fits in I;
  // otherwise, as the x87 does, the integer indefinite: the smallest value of a signed I.
  template <std::integral I>
  explicit constexpr operator I() const noexcept {
    const int e = Exponent();
    const bool fits = !IsNaN() && e != kMaxExponent && e <= kBias + 63;
    const std::uint64_t magnitude = !fits || e < kBias ? 0 : significand_ >> (kBias + 63 - e);
    if constexpr (std::is_signed_v<I>) {
      using Unsigned = std::make_unsigned_t<I>;
      const auto limit = static_cast<std::uint64_t>(std::numeric_limits<I>::max());
      if (!fits || magnitude > limit + (Negative() ? 1 : 0)) return std::numeric_limits<I>::min();
      const auto low = static_cast<Unsigned>(magnitude);
      return static_cast<I>(Negative() ? static_cast<Unsigned>(0 - low) : low);
    } else {
      return static_cast<I>(fits ? magnitude : kIntegerBit);
    }
  }

  // The sign changed, also of a NaN; no rounding.
  constexpr SoftExtended operator-() const noexcept {
    return FromImage(static_cast<std::uint16_t>(sign_exponent_ ^ 0x8000), significand_);
  }

  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
    return Add(a, b, false);
  }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
    return Add(a, b, true);
  }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
    return Multiply(a, b);
  }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
    return Divide(a, b);
  }
  constexpr SoftExtended& operator+=(SoftExtended b) noexcept { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) noexcept { return *this = *this - b; }
  constexpr SoftExtended& operator*=(SoftExtended b) noexcept { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) noexcept { return *this = *this / b; }

  // A NaN is unordered: every comparison with one is false but !=. The zeros are equal.
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNaN() || b.IsNaN()) return false;
    if (a.IsZero() && b.IsZero()) return true;
    return a.Negative() == b.Negative() && a.Effective() == b.Effective() &&
           a.significand_ == b.significand_;
  }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNaN() || b.IsNaN() || (a.IsZero() && b.IsZero())) return false;
    if (a.Negative() != b.Negative()) return a.Negative();
    return a.Negative() ? MagnitudeBelow(b, a) : MagnitudeBelow(a, b);
  }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) noexcept { return b < a; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) noexcept {
    return a < b || a == b;
  }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) noexcept { return b <= a; }

  // The integer part, towards zero (exact); a NaN comes through quieted.
  friend constexpr SoftExtended Trunc(SoftExtended x) noexcept {
    const int e = x.Exponent();
    if (x.Unsupported()) return DefaultNaN();
    if (x.IsNaN()) x.significand_ |= kQuietBit;
    if (e >= kBias + 63) return x;
    if (e < kBias) return Pack(x.Negative(), 0, 0);
    x.significand_ &= ~((std::uint64_t{1} << (kBias + 63 - e)) - 1);
    return x;
  }

 private:
  // A finite non-zero value as sign, exponent and a significand with its top bit set:
  // significand * 2^(exponent - kBias - 63). A subnormal's exponent goes below 1.
  struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
  };

  static constexpr std::uint64_t kHalf = kIntegerBit;

  constexpr int Exponent() const noexcept { return sign_exponent_ & 0x7FFF; }
  // The exponent a subnormal's significand counts with.
  constexpr int Effective() const noexcept { return Exponent() == 0 ? 1 : Exponent(); }
  constexpr bool Unsupported() const noexcept {
    return Exponent() != 0 && (significand_ & kIntegerBit) == 0;
  }
  // A pseudo-denormal as the normal number it is.
  constexpr SoftExtended Canonical() const noexcept {
    return Exponent() == 0 && (significand_ & kIntegerBit) != 0 ? Pack(Negative(), 1, significand_)
                                                                : *this;
  }

  static constexpr SoftExtended Pack(bool negative, int exponent,
                                     std::uint64_t significand) noexcept {
    return FromImage(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), significand);
  }

  constexpr Unpacked Unpack() const noexcept {
    const int shift = std::countl_zero(significand_);
    return {Negative(), Effective() - shift, significand_ << shift};
  }

  static constexpr bool MagnitudeBelow(SoftExtended a, SoftExtended b) noexcept {
    return a.Effective() < b.Effective() ||
           (a.Effective() == b.Effective() && a.significand_ < b.significand_);
  }

  // The operation's NaN when one operand at least is one.
  static constexpr SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) noexcept {
    if (a.Unsupported() || b.Unsupported()) return DefaultNaN();
    SoftExtended r = a.IsNaN() ? a : b;
    if (a.IsNaN() && b.IsNaN()) {
      const bool a_quiet = (a.significand_ & kQuietBit) != 0;
      const bool b_quiet = (b.significand_ & kQuietBit) != 0;
      if (a_quiet != b_quiet) {
        r = a_quiet ? a : b;
      } else if (b.significand_ > a.significand_ ||
                 (b.significand_ == a.significand_ && !b.Negative())) {
        r = b;
      }
    }
    r.significand_ |= kQuietBit;
    return r;
  }

  // Rounds significand + extra / 2^64, times 2^(exponent - kBias - 63), to the format: to
  // nearest, ties to even, once, at the subnormal's last place where the value is that small.
  // The significand has its top bit set; every bit of `extra` below those that count may
  // stand for all the bits below it (a sticky bit).
  static constexpr SoftExtended Round(bool negative, int exponent, std::uint64_t significand,
                                      std::uint64_t extra) noexcept {
    if (exponent <= 0) {
      const int shift = 1 - exponent;
      if (shift < 64) {
        const std::uint64_t lost = extra << (64 - shift);
        extra = (significand << (64 - shift)) | (extra >> shift) | (lost != 0 ? 1 : 0);
        significand >>= shift;
      } else if (shift < 128) {
        const int rest = shift - 64;
        const bool lost = extra != 0 || (rest != 0 && (significand << (64 - rest)) != 0);
        extra = (significand >> rest) | (lost ? 1 : 0);
        significand = 0;
      } else {
        extra = 1;
        significand = 0;
      }
      if (extra > kHalf || (extra == kHalf && (significand & 1) != 0)) ++significand;
      // A carry into the integer bit makes the smallest normal number.
      return Pack(negative, (significand & kIntegerBit) != 0 ? 1 : 0, significand);
    }
    if (extra > kHalf || (extra == kHalf && (significand & 1) != 0)) {
      if (++significand == 0) {
        significand = kIntegerBit;
        ++exponent;
      }
    }
    if (exponent >= kMaxExponent) return Infinity(negative);
    return Pack(negative, exponent, significand);
  }

  static constexpr SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract) noexcept {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool b_negative = b.Negative() != subtract;
    if (a.IsInfinity()) return b.IsInfinity() && a.Negative() != b_negative ? DefaultNaN() : a;
    if (b.IsInfinity()) return Infinity(b_negative);
    if (b.IsZero()) return a.IsZero() ? Pack(a.Negative() && b_negative, 0, 0) : a.Canonical();
    if (a.IsZero()) return Pack(b_negative, b.Canonical().Exponent(), b.significand_);

    Unpacked x = a.Unpack();
    Unpacked y = b.Unpack();
    y.negative = b_negative;
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
      const Unpacked t = x;
      x = y;
      y = t;
    }
    // y's significand aligned with x's as 128 bits, what falls off the end kept as a sticky
    // bit at the bottom.
    const int shift = x.exponent - y.exponent;
    soft_extended::Wide aligned{y.significand, 0};
    if (shift >= 128) {
      aligned = {0, 1};
    } else if (shift >= 64) {
      const int rest = shift - 64;
      const bool lost = rest != 0 && (y.significand << (64 - rest)) != 0;
      aligned = {0, (y.significand >> rest) | (lost ? 1 : 0)};
    } else if (shift > 0) {
      aligned = {y.significand >> shift, y.significand << (64 - shift)};
    }

    int exponent = x.exponent;
    if (x.negative == y.negative) {
      std::uint64_t hi = x.significand + aligned.hi;
      std::uint64_t lo = aligned.lo;
      if (hi < x.significand) {
        lo = (hi << 63) | (lo >> 1) | (lo & 1);
        hi = (hi >> 1) | kIntegerBit;
        ++exponent;
      }
      return Round(x.negative, exponent, hi, lo);
    }
    std::uint64_t lo = 0 - aligned.lo;
    std::uint64_t hi = x.significand - aligned.hi - (aligned.lo != 0 ? 1 : 0);
    if (hi == 0 && lo == 0) return SoftExtended();  // x - x is +0 when rounding to nearest
    if (hi == 0) {
      hi = lo;
      lo = 0;
      exponent -= 64;
    }
    const int normalize = std::countl_zero(hi);
    if (normalize > 0) {
      hi = (hi << normalize) | (lo >> (64 - normalize));
      lo <<= normalize;
      exponent -= normalize;
    }
    return Round(x.negative, exponent, hi, lo);
  }

  static constexpr SoftExtended Multiply(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInfinity() || b.IsInfinity()) {
      return a.IsZero() || b.IsZero() ? DefaultNaN() : Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return Pack(negative, 0, 0);
    const Unpacked x = a.Unpack();
    const Unpacked y = b.Unpack();
    soft_extended::Wide p = soft_extended::Multiply(x.significand, y.significand);
    int exponent = x.exponent + y.exponent - kBias + 1;
    if ((p.hi & kIntegerBit) == 0) {
      p.hi = (p.hi << 1) | (p.lo >> 63);
      p.lo <<= 1;
      --exponent;
    }
    return Round(negative, exponent, p.hi, p.lo);
  }

  static constexpr SoftExtended Divide(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInfinity()) return b.IsInfinity() ? DefaultNaN() : Infinity(negative);
    if (b.IsInfinity()) return Pack(negative, 0, 0);
    if (b.IsZero()) return a.IsZero() ? DefaultNaN() : Infinity(negative);
    if (a.IsZero()) return Pack(negative, 0, 0);
    const Unpacked x = a.Unpack();
    const Unpacked y = b.Unpack();
    // A quotient of 64 bits with its top bit set: x's significand over y's, times 2^63 when it
    // is at least y's, else times 2^64.
    int exponent = x.exponent - y.exponent + kBias;
    soft_extended::Wide numerator{x.significand >> 1, x.significand << 63};
    if (x.significand < y.significand) {
      numerator = {x.significand, 0};
      --exponent;
    }
    const auto [quotient, remainder] = soft_extended::Divide(numerator, y.significand);
    // The rest of the quotient, remainder / divisor, only as far as rounding needs it: zero,
    // below a half, a half, or above.
    std::uint64_t extra = 0;
    if (remainder != 0) {
      const std::uint64_t complement = y.significand - remainder;
      extra = remainder < complement ? 1 : remainder == complement ? kHalf : kHalf | 1;
    }
    return Round(negative, exponent, quotient, extra);
  }

  std::uint16_t sign_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// The first `count` (at most 20) decimal digits of significand * 2^shift, an integer of 2^64
// or more, exactly, into `digits`; returns the power of ten of the first.
int SoftLeadingIntegerDigits(std::uint64_t significand, int shift, int count, char* digits);

constexpr bool IsNan(SoftExtended x) noexcept { return x.IsNaN(); }
constexpr bool IsInf(SoftExtended x) noexcept { return x.IsInfinity(); }
constexpr bool SignBit(SoftExtended x) noexcept { return x.Negative(); }
constexpr SoftExtended Abs(SoftExtended x) noexcept { return x.Negative() ? -x : x; }
constexpr std::uint16_t SignExponentOf(SoftExtended x) noexcept { return x.SignExponent(); }
constexpr std::uint64_t SignificandOf(SoftExtended x) noexcept { return x.Significand(); }
