// SPDX-License-Identifier: GPL-3.0-or-later
// Steps R1 to R7, rules W1 to W7 and steps D1 to D6 are those stated in conversions.h.
#include "conversions.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The largest power of ten below the top of the extended range.
constexpr int kMaxPower = 4932;
// The single large step of R6.4.
constexpr int kExponentSplit = 4930;

// The powers 10^k as the header defines them, 1 multiplied by ten k times, each product
// rounded: the table keeps the roundings above 10^27 so that every reading and writing sees
// the same values. Built by the compiler.
using PowerTable = std::array<Extended, kMaxPower + 1>;
constexpr PowerTable MakePowers() {
  PowerTable table{};
  Extended power = 1;
  for (int k = 0; k <= kMaxPower; ++k) {
    table[static_cast<std::size_t>(k)] = power;
    if (k < kMaxPower) power *= 10;
  }
  return table;
}
constinit const PowerTable kPowers = MakePowers();

Extended PowerOfTen(long long k) {
  return k <= kMaxPower ? kPowers[static_cast<std::size_t>(k)] : kExtendedInfinity;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// An exponent with more digits than this is out of range either way; saturating keeps the
// reading's time independent of how many digits it has (R7).
constexpr long long kExponentCap = 1'000'000'000;

// A number text taken apart by R1 to R5. The digit runs point into the text.
struct NumberParts {
  bool negative;
  std::string_view integer_digits;   // before the point; may be empty
  std::string_view fraction_digits;  // after the point; may be empty, but not both
  long long exponent;                // 0 without one; saturated at kExponentCap
};

// R1 to R5: the parts of `text`; false for a refused text.
bool ParseNumber(std::string_view text, NumberParts& parts) noexcept {
  // R1.
  text = text.substr(0, text.find('\0'));
  // R2.
  if (text.find(ThousandSeparator) != std::string_view::npos) return false;
  // R3.
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // R4.
  if (text.size() > 255) return false;

  // R5.
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t int_begin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view int_digits = text.substr(int_begin, i - int_begin);
  std::string_view frac_digits;
  if (i < n && text[i] == DecimalSeparator) {
    const std::size_t frac_begin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    frac_digits = text.substr(frac_begin, i - frac_begin);
  }
  if (int_digits.empty() && frac_digits.empty()) return false;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    if (i == n || !IsDigit(text[i])) return false;
    for (; i < n && IsDigit(text[i]) && exponent < kExponentCap; ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    // Past the cap the digits change nothing; they are only checked.
    while (i < n && IsDigit(text[i])) ++i;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return false;
  parts = {negative, int_digits, frac_digits, exponent};
  return true;
}

// R6 and R7: the value of a number's parts.
Extended NumberValue(const NumberParts& parts) noexcept {
  // R6.1. While the digits so far fit in 64 bits every step is exact, so they are gathered
  // as an integer; from the first digit that would not fit on, each step is rounded.
  Extended v = 0;
  std::uint64_t exact = 0;
  bool gathering = true;
  for (const std::string_view run : {parts.integer_digits, parts.fraction_digits}) {
    for (const char c : run) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (gathering) {
        if (exact <= (UINT64_MAX - digit) / 10) {
          exact = exact * 10 + digit;
          continue;
        }
        v = Extended(exact);
        gathering = false;
      }
      v = v * 10;
      v = v + Extended(digit);
    }
  }
  if (gathering) v = Extended(exact);
  // R6.2.
  if (parts.negative) v = v * -1;
  // R7: a zero mantissa stays a zero of its own sign; scaling it by an infinite power would
  // give NaN.
  if (v == 0) return v;
  // R6.3.
  long long n = parts.exponent - static_cast<long long>(parts.fraction_digits.size());
  // R6.4.
  if (n > kExponentSplit) {
    v = v * kPowers[kExponentSplit];
    n -= kExponentSplit;
  } else if (n < -kExponentSplit) {
    v = v / kPowers[kExponentSplit];
    n += kExponentSplit;
  }
  // R6.5, and R7: a power beyond the range is infinite, which gives an infinity or a zero.
  return n >= 0 ? v * PowerOfTen(n) : v / PowerOfTen(-n);
}

}  // namespace

bool TryStrToFloat(std::string_view text, Extended& value) noexcept {
  NumberParts parts;
  if (!ParseNumber(text, parts)) return false;
  value = NumberValue(parts);
  return true;
}

Extended StrToFloat(std::string_view text) {
  Extended value;
  if (!TryStrToFloat(text, value)) {
    // The text goes into the message as it is, never through a format.
    std::string message = "\"";
    message.append(text);
    message.append("\" is an invalid float");
    throw EConvertError(std::move(message));
  }
  return value;
}

namespace {

// The significant digits of a finite, non-zero magnitude. slot[1..P] hold d1..dP; slot[0]
// is a guard that only a carry past the leading digit sets, leaving 1 followed by P zeros.
struct Digits {
  std::array<char, 19> slot{};  // digit values 0 to 9
  int exponent = 0;             // d1 stands for d1 * 10^exponent
  bool Carried() const { return slot[0] != 0; }
};

// c of D2 and D3: lifts a fraction by about one unit of its last place, so that a value a
// rounding below a halfway point still rounds up.
constexpr Extended kLift = ExtendedFromImage(0x3FC0, 0x8000'0000'0759'A1CE);
// 2^64, 0.1 (the nearest extended number) and 0.5.
constexpr Extended kTwoTo64 = ExtendedFromImage(0x403F, 0x8000'0000'0000'0000);
constexpr Extended kTenth = ExtendedFromImage(0x3FFB, 0xCCCC'CCCC'CCCC'CCCD);
constexpr Extended kHalf = ExtendedFromImage(0x3FFE, 0x8000'0000'0000'0000);

// Adds one to the digit in `slot`, carrying to the left.
void AddOneAt(Digits& d, int slot) {
  for (auto i = static_cast<std::size_t>(slot);; --i) {
    if (d.slot[i] < 9) {
      ++d.slot[i];
      return;
    }
    d.slot[i] = 0;
  }
}

// D1: the first P of an integer's decimal digits, rounded by the next digit alone.
Digits LeadingDigits(std::string_view integer_digits, int precision) {
  Digits d;
  d.exponent = static_cast<int>(integer_digits.size()) - 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(precision); ++i) {
    d.slot[i + 1] = static_cast<char>(integer_digits[i] - '0');
  }
  if (integer_digits[static_cast<std::size_t>(precision)] >= '5') AddOneAt(d, precision);
  return d;
}

// D1 for a magnitude of 2^64 and more, an integer too long for 64 bits: its first P + 1
// digits, exactly.
Digits LargeIntegerDigits(Extended m, int precision) {
  char digits[18];
  const int exponent = LeadingIntegerDigits(m, precision + 1, digits);
  Digits d =
      LeadingDigits(std::string_view(digits, static_cast<std::size_t>(precision) + 1), precision);
  d.exponent = exponent;
  return d;
}

// D1 to D6 for a finite magnitude above zero. Kept out of line and at the start of a cache
// line: inlined into FloatToStrF, or placed elsewhere in the program, the very same
// instructions took up to three times as long on the x87 (the conversions to an integer switch
// the control word twice, microcoded instructions whose cost depends on where they fall).
[[gnu::noinline, gnu::aligned(64)]] Digits GenerateDigits(Extended m, int precision) {
  if (m >= kTwoTo64) return LargeIntegerDigits(m, precision);
  const auto integer = static_cast<std::uint64_t>(m);  // exact: truncates below 2^64
  char integer_text[24];
  int integer_count = 0;
  if (integer != 0) {
    char reversed[24];
    for (std::uint64_t rest = integer; rest != 0; rest /= 10) {
      reversed[integer_count++] = static_cast<char>('0' + rest % 10);
    }
    for (int i = 0; i < integer_count; ++i) integer_text[i] = reversed[integer_count - 1 - i];
    // D1.
    if (integer_count > precision) {
      return LeadingDigits(std::string_view(integer_text, static_cast<std::size_t>(integer_count)),
                           precision);
    }
  }

  // D2.
  Digits d;
  for (std::size_t i = 0; i < static_cast<std::size_t>(integer_count); ++i) {
    d.slot[i + 1] = static_cast<char>(integer_text[i] - '0');
  }
  d.exponent = integer_count - 1;
  const int k = precision - integer_count;
  Extended f;
  if (integer_count == 0) {
    // Below 1 the fraction is scaled to between 0.1 and 1.
    f = m;
    const Extended limit = kTenth - kLift;
    while (f < limit) {
      f = f * 10;
      --d.exponent;
    }
  } else {
    f = m - Extended(integer);  // exact
  }
  // D3.
  f = f + f * kLift;
  // D4: half a unit of the last digit.
  const Extended half = kHalf / kPowers[static_cast<std::size_t>(k)];
  if (f >= half) f = f + half;
  // D5: the rounding reached the last integer digit; below 1 that is the guard.
  if (f >= 1) {
    AddOneAt(d, integer_count);
    f = f - Trunc(f);
  }
  // D6.
  for (int j = 1; j <= k; ++j) {
    if (f > 1) f = f - Trunc(f);
    f = f * 10;
    const int digit = static_cast<int>(f);
    const int at = integer_count + j;
    if (digit >= 10) {
      AddOneAt(d, at - 1);
    } else {
      d.slot[static_cast<std::size_t>(at)] = static_cast<char>(digit);
    }
  }
  return d;
}

struct TextBuffer {
  char data[48];
  std::size_t length = 0;
  void push_back(char c) { data[length++] = c; }
  void append(const char* s) {
    while (*s) push_back(*s++);
  }
  void append(std::size_t n, char c) {
    while (n--) push_back(c);
  }
  void append(const std::string& s) {
    for (char c : s) push_back(c);
  }
  char back() const { return data[length - 1]; }
  void pop_back() { --length; }
  std::size_t size() const { return length; }
  bool HasPoint(std::size_t start) const {
    for (std::size_t i = start; i < length; ++i)
      if (data[i] == '.') return true;
    return false;
  }
};

// Removes the zeros at the end after the point, and the point when nothing follows it.
void StripFractionZeros(TextBuffer& text, std::size_t start) {
  if (!text.HasPoint(start)) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

}  // namespace

std::string FloatToStrF(Extended value, TFloatFormat, int precision, int) {
  // W1 and W2.
  if (IsNan(value)) return "Nan";
  if (IsInf(value)) return value > 0 ? "+Inf" : "-Inf";
  if (value == 0) return "0";
  precision = std::clamp(precision, 1, 17);

  // W3.
  const Digits d = GenerateDigits(Abs(value), precision);
  const bool carried = d.Carried();
  // A carried result reads 1 followed by P zeros, one place higher.
  const int e = carried ? d.exponent + 1 : d.exponent;
  const std::size_t first = carried ? 0 : 1;
  const std::size_t count = static_cast<std::size_t>(precision) + (carried ? 1 : 0);
  const auto digit = [&](std::size_t i) { return static_cast<char>('0' + d.slot[first + i]); };

  // W7.
  TextBuffer text;
  if (SignBit(value)) text.push_back('-');
  // W4.
  const bool fixed = e >= -5 && (carried ? e <= precision : e < precision);
  const std::size_t start = text.size();
  if (fixed && e >= 0) {
    // W5, E of 0 or more.
    for (std::size_t i = 0; i < count; ++i) {
      if (i == static_cast<std::size_t>(e) + 1) text.push_back('.');
      text.push_back(digit(i));
    }
    StripFractionZeros(text, start);
  } else if (fixed) {
    // W5, negative E.
    text.append("0.");
    text.append(static_cast<std::size_t>(-e - 1), '0');
    for (std::size_t i = 0; i < count; ++i) text.push_back(digit(i));
    StripFractionZeros(text, start);
  } else {
    // W6: P significant digits; the zero a carry appended is not one of them.
    text.push_back(digit(0));
    text.push_back('.');
    for (std::size_t i = 1; i < static_cast<std::size_t>(precision); ++i) text.push_back(digit(i));
    StripFractionZeros(text, start);
    text.push_back('E');
    if (e < 0) text.push_back('-');
    text.append(std::to_string(e < 0 ? -e : e));
  }
  return std::string(text.data, text.length);
}

std::string FloatToStr(Extended value) { return FloatToStrF(value, ffGeneral, 15, 0); }

std::string IntToStr(long long value) { return std::to_string(value); }
