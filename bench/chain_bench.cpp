// SPDX-License-Identifier: GPL-3.0-or-later
// A full FormCreate chain over the in-memory store, side by side with the very same chain run
// with the C library's strtold and snprintf as its conversions: only the conversions differ.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "benchmarks.h"
#include "calculator.h"
#include "store.h"

namespace {

using enum Field;

Extended GlibcStrToFloat(std::string_view text) {
  const std::string terminated(text);
  char* end = nullptr;
  const long double value = std::strtold(terminated.c_str(), &end);
  if (end == terminated.c_str() || *end != '\0') {
    throw EConvertError("\"" + terminated + "\" is an invalid float");
  }
  return FromLongDouble(value);
}

std::string GlibcFloatToStr(Extended value) { return GlibcGeneral(value, 15); }

// The calculations write only the general format.
std::string GlibcFloatToStrF(Extended value, TFloatFormat, int precision, int) {
  return GlibcGeneral(value, precision);
}

constexpr NumberConversions kGlibcConversions = {&GlibcStrToFloat, &GlibcFloatToStr,
                                                 &GlibcFloatToStrF};

using Inputs = std::vector<std::pair<Field, std::string>>;

// The store as the window is built, or as a user has filled it in: every result a fraction
// that takes all the digits to write.
const Inputs kDesigned = {};
const Inputs kTypical = {
    {eNikBaseConz, "20"},      {eNikBaseConzDest, "6"},
    {eNikBasePG, "50"},        {eFlvPG, "80"},
    {eFlvConz, "7.5"},         {eNullBasePG, "70"},
    {eNullBasePGQual, "99.5"}, {eNullBaseVGQual, "99.5"},
    {eNullBaseFlow, "5"},      {eNullBaseMix, "250"},
    {eMixAmt, "30"},
};

MemoryStore Filled(const Inputs& inputs) {
  MemoryStore store;
  for (const auto& [field, text] : inputs) store.SetText(field, text);
  return store;
}

void RegisterChains(const std::string& name, const Inputs& inputs) {
  // Both chains leave the inputs as they found them, so every iteration does the same work.
  benchmark::RegisterBenchmark(("FormCreate/" + name).c_str(), [inputs](benchmark::State& state) {
    MemoryStore store = Filled(inputs);
    TTarvelCalc calc(store);
    for (auto _ : state) calc.FormCreate(nullptr);
    benchmark::DoNotOptimize(store);
  });
  benchmark::RegisterBenchmark(("glibc-chain/" + name).c_str(), [inputs](benchmark::State& state) {
    MemoryStore store = Filled(inputs);
    TTarvelCalc calc(store, kGlibcConversions);
    for (auto _ : state) calc.FormCreate(nullptr);
    benchmark::DoNotOptimize(store);
  });
}

}  // namespace

void RegisterChainBenchmarks() {
  RegisterChains("designed", kDesigned);
  RegisterChains("typical", kTypical);
}
