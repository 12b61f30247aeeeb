// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended format against the x87 itself, operation by operation, bit for bit: a
// table of hard cases, then millions of random operands of every kind. Built where the
// machine's long double is the x87's, whichever type the program computes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#if defined(__i386__)
#include <cpuid.h>
#endif

#include "float_env.h"
#include "soft_extended.h"
#include "x87_extended.h"

namespace {

struct Image {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

long double Hard(Image i) {
  return std::bit_cast<long double>(x87_extended::Image{i.significand, i.sign_exponent, {}});
}
SoftExtended Soft(Image i) { return SoftExtended::FromImage(i.sign_exponent, i.significand); }
Image Of(long double x) { return {SignExponentOf(x), SignificandOf(x)}; }
Image Of(SoftExtended x) { return {x.SignExponent(), x.Significand()}; }
bool Same(Image a, Image b) {
  return a.sign_exponent == b.sign_exponent && a.significand == b.significand;
}
std::string Text(Image i) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", i.sign_exponent,
                static_cast<unsigned long long>(i.significand));
  return text;
}

// The x87's conversion to a 64-bit integer towards zero: the integer indefinite for a NaN or a
// value out of range, where a C++ conversion would be undefined.
std::int64_t HardToInt64(long double x) {
  std::uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  const std::uint16_t chop = saved | 0x0C00;
  std::int64_t n;
  asm volatile("fldcw %1\n\tfistpll %0\n\tfldcw %2"
               : "=m"(n)
               : "m"(chop), "m"(saved), "t"(x)
               : "st");
  return n;
}

void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// Every operation the program uses, on both formats; a result is an image, or 0 and 1 for a
// comparison.
struct Operation {
  const char* name;
  std::function<Image(long double, long double)> hard;
  std::function<Image(SoftExtended, SoftExtended)> soft;
};

Image Flag(bool b) { return {0, b ? 1u : 0u}; }

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"+", [](long double a, long double b) { return Of(a + b); },
       [](SoftExtended a, SoftExtended b) { return Of(a + b); }},
      {"-", [](long double a, long double b) { return Of(a - b); },
       [](SoftExtended a, SoftExtended b) { return Of(a - b); }},
      {"*", [](long double a, long double b) { return Of(a * b); },
       [](SoftExtended a, SoftExtended b) { return Of(a * b); }},
      {"/", [](long double a, long double b) { return Of(a / b); },
       [](SoftExtended a, SoftExtended b) { return Of(a / b); }},
      {"==", [](long double a, long double b) { return Flag(a == b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a == b); }},
      {"!=", [](long double a, long double b) { return Flag(a != b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a != b); }},
      {"<", [](long double a, long double b) { return Flag(a < b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a < b); }},
      {"<=", [](long double a, long double b) { return Flag(a <= b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a <= b); }},
      {">", [](long double a, long double b) { return Flag(a > b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a > b); }},
      {">=", [](long double a, long double b) { return Flag(a >= b); },
       [](SoftExtended a, SoftExtended b) { return Flag(a >= b); }},
      // One operand: a, b unused.
      {"-a", [](long double a, long double) { return Of(-a); },
       [](SoftExtended a, SoftExtended) { return Of(-a); }},
      {"trunc", [](long double a, long double) { return Of(std::trunc(a)); },
       [](SoftExtended a, SoftExtended) { return Of(Trunc(a)); }},
      {"int64",
       [](long double a, long double) {
         return Image{0, static_cast<std::uint64_t>(HardToInt64(a))};
       },
       [](SoftExtended a, SoftExtended) {
         return Image{0, static_cast<std::uint64_t>(static_cast<std::int64_t>(a))};
       }},
      // An unsigned 64-bit conversion only where it is defined, below 2^64 and not negative.
      {"uint64",
       [](long double a, long double) {
         return a >= 0 && a < 0x1p64L ? Image{0, static_cast<std::uint64_t>(a)} : Image{};
       },
       [](SoftExtended a, SoftExtended) {
         return a >= 0 && a < SoftExtended::FromImage(0x403F, 1ULL << 63)
                    ? Image{0, static_cast<std::uint64_t>(a)}
                    : Image{};
       }},
      // From the significand's bits as integers, signed and unsigned.
      {"from int64",
       [](long double a, long double) {
         return Of(static_cast<long double>(static_cast<std::int64_t>(SignificandOf(a))));
       },
       [](SoftExtended a, SoftExtended) {
         return Of(SoftExtended(static_cast<std::int64_t>(a.Significand())));
       }},
      {"from uint64",
       [](long double a, long double) { return Of(static_cast<long double>(SignificandOf(a))); },
       [](SoftExtended a, SoftExtended) { return Of(SoftExtended(a.Significand())); }},
  };
  return operations;
}

struct Tally {
  long operations = 0;
  long mismatches = 0;
  std::vector<std::string> first;
};

// A fault put into the software's results, for the check that the comparison finds it.
using Fault = Image (*)(Image);

void Compare(Image a, Image b, Tally& tally, Fault fault = nullptr) {
  const long double ha = Hard(a), hb = Hard(b);
  const SoftExtended sa = Soft(a), sb = Soft(b);
  for (const Operation& op : Operations()) {
    const Image hard = op.hard(ha, hb);
    const Image soft = fault != nullptr ? fault(op.soft(sa, sb)) : op.soft(sa, sb);
    ++tally.operations;
    if (Same(hard, soft)) continue;
    if (++tally.mismatches <= 10) {
      tally.first.push_back(Text(a) + " " + op.name + " " + Text(b) + ": x87 " + Text(hard) +
                            ", software " + Text(soft));
    }
  }
}

constexpr std::uint64_t kInt = 1ULL << 63;

// The kinds of value: zeros, subnormals, normals of every size, infinities, quiet and
// signalling NaNs, and the encodings no operation makes (pseudo-denormals and unnormals).
const Image kHardValues[] = {
    {0x0000, 0},                      // +0
    {0x8000, 0},                      // -0
    {0x0000, 1},                      // the smallest subnormal
    {0x8000, 1},                      //
    {0x0000, 0x7FFF'FFFF'FFFF'FFFF},  // the largest subnormal
    {0x0000, 0x4000'0000'0000'0000},  // half the smallest normal
    {0x0001, kInt},                   // the smallest normal
    {0x8001, kInt | 1},               //
    {0x0040, kInt},                   // 2^-16319: its square underflows, so do quotients
    {0x3FBF, kInt},                   // 2^-64, half a unit of 1's last place
    {0x3FBF, kInt | 1},               // just above it
    {0x3FBE, 0xFFFF'FFFF'FFFF'FFFF},  // just below it
    {0x3FFF, kInt},                   // 1
    {0xBFFF, kInt},                   // -1
    {0x3FFF, kInt | 1},               // 1 + one unit, odd
    {0x3FFF, 0xFFFF'FFFF'FFFF'FFFF},  // 2 - one unit
    {0x3FFF, 0xC000'0000'0000'0001},  //
    {0x4000, 0xC000'0000'0000'0000},  // 3
    {0x3FFB, 0xCCCC'CCCC'CCCC'CCCD},  // 0.1
    {0x3FFD, 0xAAAA'AAAA'AAAA'AAAB},  // 1/3
    {0x4005, 0xC800'0000'0000'0000},  // 100
    {0x403E, kInt},                   // 2^63
    {0x403F, kInt},                   // 2^64
    {0x403D, 0xFFFF'FFFF'FFFF'FFFF},  // 2^63 - 1/2
    {0x7FFE, 0xFFFF'FFFF'FFFF'FFFF},  // the largest number
    {0xFFFE, 0xFFFF'FFFF'FFFF'FFFF},  //
    {0x7FFE, kInt},                   // half of 2^16384
    {0x7FBE, kInt},                   // 2^16319: its square overflows
    {0x7FFF, kInt},                   // +Inf
    {0xFFFF, kInt},                   // -Inf
    {0xFFFF, 0xC000'0000'0000'0000},  // the default NaN
    {0x7FFF, 0xC000'0000'0000'0000},  // its positive twin
    {0x7FFF, 0xC000'0000'0000'0001},  // a quiet NaN with a payload
    {0xFFFF, 0xE000'0000'0000'0000},  //
    {0x7FFF, 0x8000'0000'0000'0001},  // signalling NaNs
    {0xFFFF, 0xA000'0000'0000'0000},  //
    {0x0000, kInt | 5},               // a pseudo-denormal
    {0x3FFF, 0x4000'0000'0000'0000},  // an unnormal
    {0x7FFF, 0},                      // a pseudo-infinity
    {0x7FFF, 0x4000'0000'0000'0000},  // a pseudo-NaN
};

class ExtendedAgainstTheX87 : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
  void TearDown() override { SetFloatEnvironment(); }
};

// Every pair of the values above, and pairs made to round exactly at a tie or either side of
// one, to land on the subnormal range's edge and on both thresholds.
TEST_F(ExtendedAgainstTheX87, HardCases) {
  Tally tally;
  for (const Image a : kHardValues) {
    for (const Image b : kHardValues) Compare(a, b, tally);
  }
  const Image pairs[][2] = {
      // 1 + 2^-64: a tie, to even (down); 1 + one unit + 2^-64: a tie, to even (up).
      {{0x3FFF, kInt}, {0x3FBF, kInt}},
      {{0x3FFF, kInt | 1}, {0x3FBF, kInt}},
      // The same ties as products: (2^32 + 1)^2 = 2^64 + 2^33 + 1, and with 3 instead of 1.
      {{0x401F, 0x8000'0000'8000'0000}, {0x401F, 0x8000'0000'8000'0000}},
      {{0x401F, 0x8000'0001'8000'0000}, {0x401F, 0x8000'0001'8000'0000}},
      // The largest number and half a unit more: a tie that overflows; a little less does not.
      {{0x7FFE, 0xFFFF'FFFF'FFFF'FFFF}, {0x7FBD, kInt}},
      {{0x7FFE, 0xFFFF'FFFF'FFFF'FFFF}, {0x7FBC, 0xFFFF'FFFF'FFFF'FFFF}},
      // Differences that cancel down to the smallest normal and below it.
      {{0x0001, kInt | 1}, {0x0001, kInt}},
      {{0x0002, kInt}, {0x0001, 0xFFFF'FFFF'FFFF'FFFF}},
      // Quotients and products that land halfway between two subnormals, and just off it.
      {{0x0001, kInt}, {0x4000, kInt}},
      {{0x0000, 3}, {0x4000, kInt}},
      {{0x0000, 3}, {0x3FFE, kInt}},
      {{0x0001, kInt | 3}, {0x3FBE, 0xFFFF'FFFF'FFFF'FFFF}},
      {{0x0001, kInt}, {0x3F00, kInt | 1}},
  };
  for (const auto& [a, b] : pairs) {
    Compare(a, b, tally);
    Compare(b, a, tally);
  }
  std::printf("hard cases: %ld operations, %ld mismatches\n", tally.operations, tally.mismatches);
  for (const std::string& m : tally.first) ADD_FAILURE() << m;
  EXPECT_EQ(tally.mismatches, 0);
}

// A random value of a random kind; `near`, when given, pulls the exponent towards its own or
// towards where a product or quotient with it reaches a threshold, and the significand towards
// ties.
Image RandomValue(std::mt19937_64& random, const Image* near) {
  const auto pick = [&](std::uint64_t n) { return random() % n; };
  std::uint64_t significand = random();
  switch (pick(6)) {
    case 0:  // few bits: exact results and ties
      significand = (1ULL << pick(64)) | (1ULL << pick(64)) | (pick(2) ? 1ULL << pick(64) : 0);
      break;
    case 1:  // runs of ones at either end
      significand = pick(2) ? ~0ULL << pick(64) : ~0ULL >> pick(64);
      break;
    default:
      break;
  }
  int exponent = static_cast<int>(pick(0x7FFF));
  if (near != nullptr && pick(4) != 0) {
    const int own = near->sign_exponent & 0x7FFF;
    const int spread = static_cast<int>(pick(70)) - 35;
    const int target[] = {own + spread, 0x3FFF * 2 - own + spread, own - 0x3FFF + spread,
                          own + 0x3FFF - 0x7FFE + spread, 0x3FFF + 16382 - own + spread};
    exponent = target[pick(5)];
  } else if (pick(4) == 0) {
    exponent = static_cast<int>(pick(2) ? pick(70) : 0x7FFE - pick(70));
  }
  exponent = std::clamp(exponent, 0, 0x7FFE);
  const bool negative = pick(2) != 0;
  switch (pick(40)) {
    case 0:
      return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0};
    case 1:
      return {static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kInt};
    case 2:
      return {static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF),
              kInt | (significand >> 1) | (pick(2) ? 1ULL << 62 : 1)};
    case 3:  // any bits at all, the encodings no operation makes included
      return {static_cast<std::uint16_t>(random()), random()};
    default:
      break;
  }
  if (exponent == 0) {
    significand &= ~kInt;  // a subnormal
  } else {
    significand |= kInt;
  }
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), significand};
}

Tally RandomComparison(std::uint64_t seed, long pairs, Fault fault = nullptr) {
  std::mt19937_64 random(seed);
  Tally tally;
  for (long i = 0; i < pairs; ++i) {
    const Image a = RandomValue(random, nullptr);
    const Image b = RandomValue(random, &a);
    Compare(a, b, tally, fault);
  }
  return tally;
}

TEST_F(ExtendedAgainstTheX87, RandomOperands) {
  const long pairs = 1 << 21;
  const Tally tally = RandomComparison(20270102, pairs);
  std::printf("random operands: %ld pairs, %ld operations, %ld mismatches\n", pairs,
              tally.operations, tally.mismatches);
  for (const std::string& m : tally.first) ADD_FAILURE() << m;
  EXPECT_EQ(tally.mismatches, 0);
}

// The comparison finds a fault: with the x87 set to round towards zero, or to 53 bits, the
// same random operands must give mismatches; so must software results with the subnormals
// flushed to zero, or with an exponent range one too small at the top.
TEST_F(ExtendedAgainstTheX87, CatchesAWrongRounding) {
  for (const std::uint16_t wrong : {std::uint16_t{0x0F7F}, std::uint16_t{0x027F}}) {
    SetControlWord(wrong);
    const Tally tally = RandomComparison(7, 1 << 14);
    SetFloatEnvironment();
    std::printf("x87 control word %04x: %ld operations, %ld mismatches\n", wrong, tally.operations,
                tally.mismatches);
    EXPECT_GT(tally.mismatches, tally.operations / 100) << std::hex << wrong;
  }
  const struct {
    const char* name;
    Fault fault;
  } faults[] = {
      {"subnormals flushed to zero",
       [](Image i) {
         const bool subnormal =
             (i.sign_exponent & 0x7FFF) == 0 && i.significand != 0 && (i.significand & kInt) == 0;
         return subnormal ? Image{static_cast<std::uint16_t>(i.sign_exponent & 0x8000), 0} : i;
       }},
      {"no exponent 7FFE",
       [](Image i) {
         return (i.sign_exponent & 0x7FFF) == 0x7FFE
                    ? Image{static_cast<std::uint16_t>(i.sign_exponent | 0x7FFF), kInt}
                    : i;
       }},
  };
  for (const auto& [name, fault] : faults) {
    const Tally tally = RandomComparison(7, 1 << 14, fault);
    std::printf("%s: %ld operations, %ld mismatches\n", name, tally.operations, tally.mismatches);
    EXPECT_GT(tally.mismatches, 0) << name;
  }
}

#if defined(__SIZEOF_INT128__)
// The 128-bit arithmetic that processors without 128-bit integers use is the compiler's.
TEST(SoftExtendedHalves, MultiplyAndDivideAsTheCompilersIntegers) {
  std::mt19937_64 random(3);
  const std::uint64_t edges[] = {0, 1, 0xFFFF'FFFF, 1ULL << 32, kInt, kInt | 1, ~0ULL, ~0ULL - 1};
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = i < 64 ? edges[i % 8] : random() >> (random() % 64);
    const std::uint64_t b = i < 64 ? edges[i / 8] : random() >> (random() % 64);
    const soft_extended::Wide p = soft_extended::Multiply(a, b);
    const soft_extended::Wide halves = soft_extended::MultiplyByHalves(a, b);
    ASSERT_TRUE(p.hi == halves.hi && p.lo == halves.lo) << a << " * " << b;
    // A numerator below the divisor's 2^64, as the division is used.
    const std::uint64_t d = b | (i % 2 == 0 ? kInt : 1);
    const soft_extended::Wide n{a % d, random()};
    const auto q = soft_extended::Divide(n, d);
    const auto bits = soft_extended::DivideBitByBit(n, d);
    ASSERT_TRUE(q.quotient == bits.quotient && q.remainder == bits.remainder)
        << n.hi << ":" << n.lo << " / " << d;
  }
}
#endif

// The leading digits of an integer of 2^64 and more, as the software writes them, are the
// exact ones the C library writes: random sizes across the range, and the numbers next to
// powers of ten, whose digits run 999... or 1000... far beyond those asked for.
TEST(SoftLeadingIntegerDigits, AreTheExactDigits) {
  std::mt19937_64 random(11);
  std::vector<long double> values;
  for (int i = 0; i < 300; ++i) {
    const auto exponent =
        static_cast<std::uint16_t>(0x3FFF + 64 + random() % (0x7FFE - 0x3FFF - 63));
    values.push_back(Hard({exponent, random() | kInt}));
  }
  for (const int k : {20, 21, 27, 28, 40, 100, 1000, 4000, 4931, 4932}) {
    const long double power = std::strtold(("1e" + std::to_string(k)).c_str(), nullptr);
    for (const long double v :
         {power, std::nextafter(power, 0.0L), std::nextafter(power, Hard({0x7FFF, kInt}))}) {
      if (v >= 0x1p64L && v <= 0x1.fffffffffffffffep16383L) values.push_back(v);
    }
  }
  values.push_back(0x1p64L);
  values.push_back(0x1.fffffffffffffffep16383L);
  for (const long double v : values) {
    std::vector<char> exact(5000);
    const int length = std::snprintf(exact.data(), exact.size(), "%.0Lf", v);
    for (const int count : {4, 16, 20}) {
      char digits[20];
      const int exponent = SoftLeadingIntegerDigits(
          SignificandOf(v), (SignExponentOf(v) & 0x7FFF) - 16383 - 63, count, digits);
      const std::string leading(exact.data(), static_cast<std::size_t>(count));
      EXPECT_EQ(std::string(digits, static_cast<std::size_t>(count)), leading) << Text(Of(v));
      EXPECT_EQ(exponent, length - 1) << Text(Of(v));
    }
  }
}

// The start-up set-up, from a different state: the x87 rounding towards zero at 53 bits with
// its exceptions unmasked, SSE likewise where the processor has it.
TEST(FloatEnvironment, MasksEveryExceptionWithExtendedPrecisionToNearest) {
#if defined(__x86_64__)
  const bool sse = true;
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool sse = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE) != 0;
#endif
  asm volatile("fnclex");  // no earlier flag may trap once unmasked
  SetControlWord(0x0E40);
  const std::uint32_t unmasked = 0x6000;
  if (sse) asm volatile("ldmxcsr %0" : : "m"(unmasked));
  SetFloatEnvironment();
  std::uint16_t x87 = 0;
  asm volatile("fnstcw %0" : "=m"(x87));
  EXPECT_EQ(x87 & 0x0F3F, 0x033F) << std::hex << x87;  // masks, precision, rounding
  if (sse) {
    std::uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    EXPECT_EQ(mxcsr & 0xFFC0, 0x1F80u) << std::hex << mxcsr;
  }
}

}  // namespace
