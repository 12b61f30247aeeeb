// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing numbers, ours side by side with the C library's strtold and snprintf on
// the same inputs. Names pair up as OURS/CASE and GLIBC/CASE; bench/run.sh prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks.h"
#include "conversions.h"

namespace {

using Texts = std::vector<std::string>;
using Values = std::vector<Extended>;

// Short decimals such as a user types: up to three integer digits, up to three after the
// point. The seed is fixed so that every run measures the same texts.
Texts RandomDecimals() {
  std::mt19937 generator(20261215);
  std::uniform_int_distribution<int> integer(0, 999);
  std::uniform_int_distribution<int> fraction_length(0, 3);
  std::uniform_int_distribution<int> digit(0, 9);
  Texts texts;
  for (int i = 0; i < 64; ++i) {
    std::string text = std::to_string(integer(generator));
    const int length = fraction_length(generator);
    if (length > 0) text.push_back('.');
    for (int j = 0; j < length; ++j) text.push_back(static_cast<char>('0' + digit(generator)));
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::pair<std::string, Texts>> TypicalTexts() {
  return {{"20", {"20"}},     {"100", {"100"}},
          {"12.5", {"12.5"}}, {"0.333333333333333", {"0.333333333333333"}},
          {"1e3", {"1e3"}},   {"random", RandomDecimals()}};
}

std::vector<std::pair<std::string, Texts>> ExtremeTexts() {
  const std::string digits250 = "1" + std::string(249, '0');
  return {{"255-chars", {"1" + std::string(254, '0')}},
          {"1e-4950", {"1e-4950"}},
          {"1e4932", {"1e4932"}},
          {"exp-5-digits", {"1e12345"}},
          {"exp-250-digits", {"1e" + digits250}},
          {"exp-minus-5-digits", {"1e-12345"}},
          {"exp-minus-250-digits", {"1e-" + digits250}}};
}

template <typename Input, typename Convert>
void Register(const std::string& name, std::vector<Input> inputs, Convert convert) {
  benchmark::RegisterBenchmark(
      name.c_str(), [inputs = std::move(inputs), convert](benchmark::State& state) {
        for (auto _ : state) {
          for (const Input& input : inputs) benchmark::DoNotOptimize(convert(input));
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
      });
}

void RegisterReading(const std::string& name, const Texts& texts) {
  Register("StrToFloat/" + name, texts, [](const std::string& text) { return StrToFloat(text); });
  Register("strtold/" + name, texts, [](const std::string& text) {
    char* end = nullptr;
    const long double value = std::strtold(text.c_str(), &end);
    benchmark::DoNotOptimize(end);
    return value;
  });
}

void RegisterWriting(const std::string& name, const Texts& texts) {
  // The values the texts read as, so that both sides write the same numbers.
  Values values;
  for (const std::string& text : texts) values.push_back(StrToFloat(text));
  Register("FloatToStr/" + name, values, [](Extended v) { return FloatToStr(v); });
  // The C library's text is copied into a string too: that is what a box is given.
  Register("snprintf15/" + name, values, [](Extended v) { return GlibcGeneral(v, 15); });
  Register("FloatToStrF3/" + name, values,
           [](Extended v) { return FloatToStrF(v, ffGeneral, 3, 6); });
  Register("snprintf3/" + name, values, [](Extended v) { return GlibcGeneral(v, 3); });
}

}  // namespace

std::string GlibcGeneral(Extended value, int precision) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*Lg", precision, ToLongDouble(value));
  return std::string(buffer, static_cast<std::size_t>(length));
}

#if TARVEL_SOFT_EXTENDED
long double ToLongDouble(Extended x) {
  if (IsNan(x)) return SignBit(x) ? -__builtin_nanl("") : __builtin_nanl("");
  if (IsInf(x)) return SignBit(x) ? -__builtin_infl() : __builtin_infl();
  const int exponent = SignExponentOf(x) & 0x7FFF;
  const long double m = std::ldexp(static_cast<long double>(SignificandOf(x)),
                                   (exponent == 0 ? 1 : exponent) - 16383 - 63);
  return SignBit(x) ? -m : m;
}

Extended FromLongDouble(long double x) {
  if (std::isnan(x)) return kExtendedNaN;
  if (std::isinf(x)) return x > 0 ? kExtendedInfinity : -kExtendedInfinity;
  if (x == 0) return std::signbit(x) ? -Extended(0) : Extended(0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(x), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const Extended m =
      ExtendedFromImage(static_cast<std::uint16_t>(exponent - 1 + 16383), significand);
  return x < 0 ? -m : m;
}
#else
long double ToLongDouble(Extended x) { return x; }
Extended FromLongDouble(long double x) { return x; }
#endif

void RegisterConversionBenchmarks() {
  for (const auto& [name, texts] : TypicalTexts()) {
    RegisterReading(name, texts);
    RegisterWriting(name, texts);
  }
  for (const auto& [name, texts] : ExtremeTexts()) {
    RegisterReading(name, texts);
    // Writing an infinity or a zero measures nothing new.
    if (name == "255-chars" || name == "1e-4950" || name == "1e4932") RegisterWriting(name, texts);
  }
}
