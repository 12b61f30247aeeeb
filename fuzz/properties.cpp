// SPDX-License-Identifier: GPL-3.0-or-later
#include "properties.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string_view>

#include "conversions.h"
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#include "x87_extended.h"
#define TARVEL_HOST_X87 1
#endif

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"", what);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127 || c == '\\' || c == '"') {
      std::fprintf(stderr, "\\x%02x", byte);
    } else {
      std::fputc(c, stderr);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}

void Require(bool holds, const char* what, std::string_view text) {
  if (!holds) Fail(what, text);
}

// The number's text as the boxes accept it: up to a NUL, no comma anywhere, blanks (bytes 0 to
// 32) only at the ends, at most 255 characters between them.
std::string_view Trimmed(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

const std::regex kNumber(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?)");

bool SameBits(Extended a, Extended b) {
  return SignExponentOf(a) == SignExponentOf(b) && SignificandOf(a) == SignificandOf(b);
}

// 2^exponent.
Extended PowerOfTwo(int exponent) {
  return ExtendedFromImage(static_cast<std::uint16_t>(0x3FFF + exponent), 0x8000'0000'0000'0000);
}

#if TARVEL_HOST_X87
// Where the value is one rounded multiplication or division of an exact integer by an exact
// power of ten, it is the correctly rounded value, which glibc's strtold gives.
void CheckExact(std::string_view number, const std::cmatch& parts, Extended value) {
  std::string digits = parts[2].str() + parts[3].str();
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 20 || (digits.size() == 20 && digits > "18446744073709551615")) return;
  std::string exponent = parts[4].str();
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));
  if (exponent.size() > 4) return;
  const long scale = (exponent.empty() ? 0 : std::atol(exponent.c_str())) * (negative ? -1 : 1) -
                     static_cast<long>(parts[3].length());
  if (scale < -27 || scale > 27) return;
  const std::string copy(number);
  const long double nearest = std::strtold(copy.c_str(), nullptr);
  Require(SameBits(value, ExtendedFromImage(SignExponentOf(nearest), SignificandOf(nearest))),
          "not the nearest value", number);
}
#endif

}  // namespace

bool CheckReading(const std::string& text, Extended& value) {
  const std::string_view number = Trimmed(text);
  std::cmatch parts;
  const bool valid =
      text.substr(0, text.find('\0')).find(',') == std::string::npos && number.size() <= 255 &&
      std::regex_match(number.data(), number.data() + number.size(), parts, kNumber) &&
      parts[2].length() + parts[3].length() > 0;
  Extended tried = 0;
  const bool accepted = TryStrToFloat(text, tried);
  try {
    value = StrToFloat(text);
  } catch (const EConvertError& error) {
    Require(!valid, "a number refused", text);
    Require(!accepted, "TryStrToFloat accepts what StrToFloat refuses", text);
    Require(error.Message() == "\"" + text + "\" is an invalid float", "wrong message", text);
    return false;
  }
  Require(valid, "not a number accepted", text);
  Require(accepted && SameBits(tried, value), "TryStrToFloat disagrees", text);
  Require(!IsNan(value), "a text read as NaN", text);
#if TARVEL_HOST_X87
  CheckExact(number, parts, value);
#endif
  return true;
}

void CheckWriting(Extended value, int precision) {
  const std::string text = FloatToStrF(value, ffGeneral, precision, 0);
  Extended back = 0;
  const bool read = TryStrToFloat(text, back);
  if (IsNan(value) || IsInf(value)) {
    Require(text == (IsNan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf"), "special", text);
    Require(!read, "the text of a special value read back", text);
    return;
  }
  // Digits without a superfluous zero, an exponent only outside the fixed range.
  static const std::regex shape(R"(-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?(E(-?)([1-9][0-9]*))?)");
  std::smatch parts;
  Require(std::regex_match(text, parts, shape) && text != "-0", "not the general format", text);
  const int digits = std::clamp(precision, 1, 17);
  std::string significant = parts[1].str() + parts[2].str();
  std::erase(significant, '.');
  significant.erase(0, significant.find_first_not_of('0'));
  significant.erase(significant.find_last_not_of('0') + 1);
  Require(significant.size() <= static_cast<std::size_t>(digits), "too many digits", text);
  const long exponent = std::atol(parts[5].str().c_str()) * (parts[4].length() > 0 ? -1 : 1);
  if (parts[3].matched) {
    Require(exponent >= digits || exponent < -5, "exponent notation in the fixed range", text);
  } else {
    Require(parts[1].length() <= digits + 1, "fixed too long", text);
    const bool below_one = parts[1].str() == "0";
    Require(!below_one || !parts[2].str().starts_with(".00000"), "fixed too small", text);
  }
  Require(read && !IsNan(back), "a written number not read back", text);
  // Subnormal values read back with fewer bits, and the largest may round up to infinity.
  const Extended m = Abs(value);
  if (m < PowerOfTwo(-16382 + 64) || (IsInf(back) && m > kExtendedMax / 2)) return;
  // The power of ten of the text's first digit; a carried rounding put it one place higher,
  // which only widens the bound.
  long first = exponent;
  if (!parts[3].matched && parts[1].str() != "0") {
    first = parts[1].length() - 1;
  } else if (!parts[3].matched) {
    first = -static_cast<long>(parts[2].str().find_first_not_of('0', 1));
  }
  // Half a unit of the last digit; beyond 2^64 the last digit is only placed, not rounded. The
  // reading back adds a few roundings of its own.
  const Extended unit = StrToFloat("1e" + std::to_string(first - digits + 1));
  const Extended bound = (m >= PowerOfTwo(64) ? unit : unit / 2) + m * PowerOfTwo(-50);
  Require(Abs(back - value) <= bound, "read back too far from the value", text);
  Require(SignBit(back) == SignBit(value), "sign lost", text);
}
