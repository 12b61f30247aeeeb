// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "bits.h"
#include "conversions.h"
#include "float_env.h"

namespace {

constexpr Extended kInf = kExtendedInfinity;
constexpr Extended kNaN = kExtendedNaN;

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Expected bits from tests/calculator/read_oracle.py, which follows the reading steps in exact
// rational arithmetic apart from our reader; where the reading is correctly rounded they are
// also glibc's strtold's.
struct ParseCase {
  std::string text;
  std::uint16_t sign_exp;
  std::uint64_t significand;
  std::string p15;  // FloatToStr of the value read
};

TEST_F(Conversion, ReadsAcceptedTexts) {
  const ParseCase cases[] = {
      {"12.5", 0x4002, 0xC800'0000'0000'0000, "12.5"},
      {"007", 0x4001, 0xE000'0000'0000'0000, "7"},
      {"5.", 0x4001, 0xA000'0000'0000'0000, "5"},
      {".5", 0x3FFE, 0x8000'0000'0000'0000, "0.5"},
      {"+3", 0x4000, 0xC000'0000'0000'0000, "3"},
      {"\t5\n", 0x4001, 0xA000'0000'0000'0000, "5"},
      {"1e3", 0x4008, 0xFA00'0000'0000'0000, "1000"},
      {"1E-2", 0x3FF8, 0xA3D7'0A3D'70A3'D70A, "0.01"},
      {"2.5e+1", 0x4003, 0xC800'0000'0000'0000, "25"},
      {"5.e3", 0x400B, 0x9C40'0000'0000'0000, "5000"},
      {".5e1", 0x4001, 0xA000'0000'0000'0000, "5"},
      {"-0", 0x8000, 0, "0"},
      {"1e5000", 0x7FFF, 0x8000'0000'0000'0000, "+Inf"},
      {"-1e5000", 0xFFFF, 0x8000'0000'0000'0000, "-Inf"},
      {"1e-5000", 0x0000, 0, "0"},
      {"-1e-5000", 0x8000, 0, "0"},
      {"0e99999", 0x0000, 0, "0"},
      {"-0e99999", 0x8000, 0, "0"},
      {"0e9863", 0x0000, 0, "0"},
      {"0e" + Repeat('9', 250), 0x0000, 0, "0"},
      {"1e" + Repeat('9', 250), 0x7FFF, 0x8000'0000'0000'0000, "+Inf"},
      {"1e-" + Repeat('9', 250), 0x0000, 0, "0"},
      // Mantissas beyond 2^64 round at each digit: one unit above the nearest 10^254 here.
      {"1" + Repeat('0', 254), 0x434A, 0xDA3C'0F56'8CC4'F3ED, "1E254"},
      {Repeat(' ', 10) + "1" + Repeat('0', 250) + Repeat(' ', 10), 0x433D, 0xB2C7'1D5B'CA90'23FC,
       "1E250"},
      {std::string("12\0abc", 6), 0x4002, 0xC000'0000'0000'0000, "12"},  // a NUL ends the text
      {"0.1", 0x3FFB, 0xCCCC'CCCC'CCCC'CCCD, "0.1"},
      {"123456789012345678", 0x4037, 0xDB4D'A5D3'1879'A700, "1.23456789012346E17"},
      {"18446744073709551615", 0x403E, 0xFFFF'FFFF'FFFF'FFFF, "1.84467440737096E19"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    const Extended value = StrToFloat(c.text);
    EXPECT_EQ(BitsOf(value), (Bits{c.sign_exp, c.significand})) << ToString(BitsOf(value));
    EXPECT_EQ(FloatToStr(value), c.p15);
  }
}

// The examples that calculator/conversions.h gives with its procedures, exactly as stated there.
TEST_F(Conversion, WorkedExamplesOfTheHeader) {
  const ParseCase read[] = {
      {" -12.5e1\n", 0xC005, 0xFA00'0000'0000'0000, "-125"},
      {"0.1", 0x3FFB, 0xCCCC'CCCC'CCCC'CCCD, "0.1"},
      {"2.675", 0x4000, 0xAB33'3333'3333'3333, "2.675"},
      {"3e4931", 0x7FFD, 0x811A'D198'D118'FA7C, "3E4931"},
      {"1e-4940", 0x0000, 0x0000'0006'6327'8E62, "9.99999999996053E-4941"},
      {"-0e99999", 0x8000, 0, "0"},
      {std::string("12\0abc", 6), 0x4002, 0xC000'0000'0000'0000, "12"},
  };
  for (const ParseCase& c : read) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    const Extended value = StrToFloat(c.text);
    EXPECT_EQ(BitsOf(value), (Bits{c.sign_exp, c.significand})) << ToString(BitsOf(value));
    EXPECT_EQ(FloatToStr(value), c.p15);
  }
#if TARVEL_TEST_HOST_X87
  // "the nearest to one tenth", and "one unit of the last place above the nearest".
  EXPECT_EQ(BitsOf(StrToFloat("0.1")), BitsOf(FromHost(std::strtold("0.1", nullptr))));
  EXPECT_EQ(BitsOf(StrToFloat("3e4931")),
            BitsOf(FromHost(std::nextafter(std::strtold("3e4931", nullptr), ToHost(kInf)))));
#endif
  for (const char* refused : {"1,5", "1 000"}) {
    Extended value;
    EXPECT_FALSE(TryStrToFloat(refused, value)) << refused;
  }

  struct WriteCase {
    Extended value;
    int precision;
    const char* text;
  };
  const WriteCase written[] = {
      {Decimal("1.125"), 3, "1.13"},
      {Decimal("999.5"), 3, "1000"},
      {1000, 3, "1E3"},
      {StrToFloat("0.0000099999"), 3, "0.00001"},
      {Decimal("-12.345"), 3, "-12.3"},
      {StrToFloat("2.675"), 3, "2.68"},
      {StrToFloat("1.005"), 3, "1"},
      {123456789012345678, 15, "1.23456789012346E17"},
  };
  for (const WriteCase& c : written) {
    SCOPED_TRACE(ToString(BitsOf(c.value)));
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, c.precision, 0), c.text);
  }
}

TEST_F(Conversion, ZeroMantissaKeepsItsSignWhateverTheExponent) {
  for (const char* text : {"0e9863", "0e4931", "0.000e-99999", "-0e9863", "-.0e5000"}) {
    SCOPED_TRACE(text);
    const Extended value = StrToFloat(text);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(SignBit(value), text[0] == '-');
  }
}

TEST_F(Conversion, RefusesNonNumbersQuotingTheTextAsPassed) {
  const std::string refused[] = {
      "",
      " ",
      ".",
      "-",
      "+",
      "+-1",
      "- 5",
      "1,5",
      "1.000,5",
      "1.2.3",
      "1 000",
      "1e",
      "1e+",
      "e5",
      ".e5",
      "0x10",
      "12abc",
      "inf",
      "nan",
      "+Inf",
      "Nan",
      "-Inf",
      "5\xc2\xa0",
      "1" + Repeat('0', 255),
      " 1,5 ",
      "%s%n",
      "\"",
      "1e5 x",
      std::string("\0"
                  "5",
                  2),
      "1e5.",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE("text \"" + text + "\"");
    // Caught as the base of every error, as the error dialog's boundary catches it.
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_NE(dynamic_cast<const EConvertError*>(&e), nullptr) << "not an EConvertError";
      EXPECT_EQ(e.Message(), "\"" + text + "\" is an invalid float");
    }
  }
}

struct FormatCase {
  Extended value;
  const char* p15;
  const char* p3;
};

TEST_F(Conversion, WritesGeneralFormat) {
  const FormatCase cases[] = {
      {0, "0", "0"},
      {-Extended(0), "0", "0"},
      {100, "100", "100"},
      {Decimal("999.4"), "999.4", "999"},
      {Decimal("999.5"), "999.5", "1000"},
      {1000, "1000", "1E3"},
      {1235, "1235", "1.24E3"},
      {Decimal("1234.9"), "1234.9", "1.23E3"},
      {1500, "1500", "1.5E3"},
      {Decimal("9999.5"), "9999.5", "1E4"},
      {12345, "12345", "1.23E4"},
      {99960, "99960", "1E5"},
      {Decimal("1.125"), "1.125", "1.13"},
      {Decimal("-1.125"), "-1.125", "-1.13"},
      {StrToFloat("2.675"), "2.675", "2.68"},
      {StrToFloat("1.005"), "1.005", "1"},
      {Decimal("-12.345"), "-12.345", "-12.3"},
      {Extended(1) / 3, "0.333333333333333", "0.333"},
      {Extended(2) / 3, "0.666666666666667", "0.667"},
      {Extended(10) / 3, "3.33333333333333", "3.33"},
      {StrToFloat("0.1") + StrToFloat("0.2"), "0.3", "0.3"},
      {StrToFloat("0.00001234"), "0.00001234", "0.0000123"},
      {StrToFloat("0.000001234"), "1.234E-6", "1.23E-6"},
      {StrToFloat("0.0000099999"), "9.9999E-6", "0.00001"},
      {999999999999999, "999999999999999", "1E15"},
      {Decimal("999999999999999.5"), "1000000000000000", "1E15"},
      {1'000'000'000'000'000, "1E15", "1E15"},
      {123456789012345678, "1.23456789012346E17", "1.23E17"},
      {StrToFloat("1.5E-300"), "1.5E-300", "1.5E-300"},
      {StrToFloat("0.99999"), "0.99999", "1"},
      {StrToFloat("-0.5"), "-0.5", "-0.5"},
      {ExtendedFromImage(0x403F, 0x8000'0000'0000'0000), "1.84467440737096E19", "1.84E19"},
      {StrToFloat("1e4932"), "1E4932", "1E4932"},
      {kExtendedMax, "1.18973149535723E4932", "1.19E4932"},
      {kExtendedDenormMin, "3.64519953188247E-4951", "3.65E-4951"},
      {kInf, "+Inf", "+Inf"},
      {-kInf, "-Inf", "-Inf"},
      {kNaN, "Nan", "Nan"},
      {-kNaN, "Nan", "Nan"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(ToString(BitsOf(c.value)));
    EXPECT_EQ(FloatToStr(c.value), c.p15);
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, 15, 0), c.p15);
    for (const int digits : {5, 6, 8}) EXPECT_EQ(FloatToStrF(c.value, ffGeneral, 3, digits), c.p3);
  }
}

TEST_F(Conversion, PrecisionAboveSeventeenCountsAsSeventeen) {
  for (const Extended v :
       {Extended(1) / 3, Extended(123456789), Extended(2) / 3 / Decimal("1e20")}) {
    EXPECT_EQ(FloatToStrF(v, ffGeneral, 30, 0), FloatToStrF(v, ffGeneral, 17, 0));
  }
}

// Writes and reads through the C library too would follow LC_NUMERIC; ours never do.
TEST_F(Conversion, IgnoresTheLocale) {
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (german == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(BitsOf(StrToFloat("12.5")), BitsOf(Extended(25) / 2));
  EXPECT_THROW(StrToFloat("12,5"), EConvertError);
  EXPECT_EQ(FloatToStr(Extended(25) / 2), "12.5");
  EXPECT_EQ(FloatToStrF(Extended(1) / 3, ffGeneral, 3, 6), "0.333");
  EXPECT_EQ(FloatToStr(ExtendedFromImage(0x4045, 0x8000'0000'0000'0000)), "1.18059162071741E21");
  std::setlocale(LC_ALL, "C");
}

#if TARVEL_TEST_HOST_X87
// Within its exact range (mantissa below 2^64, power of ten at most 10^27) the reading is
// correctly rounded, so it must agree bit for bit with the C library's.
TEST_F(Conversion, AgreesWithCorrectRoundingInTheExactRange) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa.push_back(static_cast<char>('0' + random() % 10));
    const int point = static_cast<int>(random() % (static_cast<unsigned>(digits) + 1));
    std::string text = mantissa.substr(0, static_cast<std::size_t>(point)) + "." +
                       mantissa.substr(static_cast<std::size_t>(point));
    const int after_point = digits - point;
    const int exponent = static_cast<int>(random() % 55) - 27;
    const int n = exponent - after_point;
    if (n < -27 || n > 27) continue;
    text += "e" + std::to_string(exponent);
    if (random() % 2) text.insert(0, "-");
    SCOPED_TRACE(text);
    ASSERT_EQ(BitsOf(StrToFloat(text)), BitsOf(FromHost(std::strtold(text.c_str(), nullptr))));
  }
}

// The digits written are the nearest ones, halfway cases away from zero. The exceptions lie
// next to a halfway point by about the last bits of an extended number: from just below it
// the lift may round up, and below 0.1 each scaling step's rounding may move the value across
// it either way.
TEST_F(Conversion, WritesTheNearestDigits) {
  std::mt19937_64 random(7);
  int near_halfway = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random() | (1ULL << 63);
    const auto exponent = static_cast<std::uint16_t>(16383 - 70 + random() % 130);
    const Extended value = ExtendedFromImage(exponent, significand);
    const int precision = random() % 2 ? 3 : 15;
    const auto p = static_cast<std::size_t>(precision);
    // The exact decimal expansion, far enough to judge the halfway point.
    char exact[128];
    std::snprintf(exact, sizeof exact, "%.70Le", ToHost(value));
    const std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 70);
    const int e10 = std::atoi(std::strchr(exact, 'e') + 1);
    const std::string rest = digits.substr(p);
    std::string nearest = digits.substr(0, p);
    int nearest_e = e10;
    if (rest[0] >= '5') {
      std::size_t j = p;
      while (j > 0 && nearest[j - 1] == '9') nearest[--j] = '0';
      if (j == 0) {
        nearest.insert(0, "1");
        nearest.pop_back();
        ++nearest_e;
      } else {
        ++nearest[j - 1];
      }
    }
    const std::string written = FloatToStrF(value, ffGeneral, precision, 0);
    char reread[128];
    std::snprintf(reread, sizeof reread, "%.*Le", precision - 1,
                  std::strtold(written.c_str(), nullptr));
    const std::string written_digits = std::string(1, reread[0]) + std::string(reread + 2, p - 1);
    const int written_e = std::atoi(std::strchr(reread, 'e') + 1);
    if (written_digits == nearest && written_e == nearest_e) continue;

    SCOPED_TRACE(std::string(exact) + " P" + std::to_string(precision) + " -> " + written);
    // Distance from the halfway point, relative to the value.
    const long double fraction = std::strtold(("0." + rest.substr(0, 30)).c_str(), nullptr);
    const long double mantissa = std::strtold(exact, nullptr) / std::pow(10.0L, e10);
    const long double distance =
        std::fabs(fraction - 0.5L) * std::pow(10.0L, 1 - precision) / mantissa;
    const int scalings = e10 < -1 ? -e10 - 1 : 0;
    EXPECT_LT(distance, (scalings + 2) * 1.1e-19L);
    if (scalings == 0) {
      EXPECT_LT(fraction, 0.5L) << "only a rounding up is allowed";
    }
    ++near_halfway;
  }
  EXPECT_LT(near_halfway, 200);
}
#endif

// A power of ten is 1 multiplied by ten k times, each product rounded, up to the top of the
// range; beyond it the reading gives an infinity or a zero.
TEST_F(Conversion, ScalesByRepeatedlyRoundedPowersOfTen) {
  const Extended ten = StrToFloat("10");  // keeps the loop at run time
  Extended power = 1;
  for (int k = 0; k <= 4932; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    ASSERT_EQ(BitsOf(StrToFloat("1e" + std::to_string(k))), BitsOf(power));
    if (k <= 4930) {
      ASSERT_EQ(BitsOf(StrToFloat("1e-" + std::to_string(k))), BitsOf(1 / power));
    }
    power = power * ten;
  }
  EXPECT_EQ(StrToFloat("1e4933"), kInf);
  EXPECT_EQ(StrToFloat("0.1e4934"), kInf);  // 1 x 10^4930 x 10^3, with n = 4933
  // Beyond 10^4930 the reading takes one large step, then the rest.
  EXPECT_EQ(BitsOf(StrToFloat("5e-4940")),
            BitsOf(5 / StrToFloat("1e4930") / Extended(10'000'000'000)));
  EXPECT_EQ(BitsOf(StrToFloat("3e4931")), BitsOf(3 * StrToFloat("1e4930") * 10));
}

}  // namespace
