// SPDX-License-Identifier: GPL-3.0-or-later
// A full FormCreate chain over the in-memory store, side by side with the same chain written
// with the C library's strtold and snprintf: the same reads, the same arithmetic in the same
// order, the same texts set, only the conversions differ.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks.h"
#include "calculator.h"
#include "conversions.h"
#include "records.h"
#include "store.h"

namespace {

using enum Field;

// The chain as it would read with glibc's conversions. It keeps records of its own, so that
// it leaves the program's untouched.
class GlibcChain {
 public:
  explicit GlibcChain(FieldSet& fields) : fields_(fields) {}

  void FormCreate() {
    PNIKCALC();
    PFLVCALC();
    PNULLCALC();
    PMIXCALC();
  }

 private:
  long double Read(Field f) const {
    const std::string text = fields_.Text(f);
    char* end = nullptr;
    const long double value = std::strtold(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') {
      throw EConvertError("\"" + text + "\" is an invalid float");
    }
    return value;
  }

  void ReadPercent(Field f, long double& value) {
    value = Read(f);
    if (value > 100) {
      value = 100;
      Write15(f, value);
    } else if (value < 0) {
      value = 0;
      Write15(f, value);
    }
  }

  void Write(Field f, long double value, int precision) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*Lg", precision, value);
    fields_.SetText(f, std::string_view(buffer, static_cast<std::size_t>(length)));
  }
  void Write15(Field f, long double value) { Write(f, value, 15); }
  void Write3(Field f, long double value) { Write(f, value, 3); }

  void PNIKCALC() {
    TnikRec& r = nik_;
    ReadPercent(eNikBasePG, r.BASEPG);
    r.BASEVG = 100 - r.BASEPG;
    Write15(eNikBaseVG, r.BASEVG);
    r.BASECONZ = Read(eNikBaseConz);
    r.CONZDEST = Read(eNikBaseConzDest);
    if (r.CONZDEST > r.BASECONZ) {
      r.CONZDEST = r.BASECONZ;
      Write15(eNikBaseConzDest, r.CONZDEST);
    }
    r.RELCONZ = r.CONZDEST / r.BASECONZ;
    r.PGDEST = r.RELCONZ * r.BASEPG;
    Write3(eNikBasePGDest, r.PGDEST);
    r.VGDEST = r.RELCONZ * r.BASEVG;
    Write3(eNikBaseVGDest, r.VGDEST);
    Write3(eNikVol, 100 * r.RELCONZ);
    const long double rest = 1 - r.RELCONZ;
    Write3(lFlvMax, rest * 100);
  }

  void PFLVCALC() {
    TflvRec& r = flv_;
    ReadPercent(eFlvPG, r.BASEPG);
    r.BASEVG = 100 - r.BASEPG;
    Write15(eFlvVG, r.BASEVG);
    ReadPercent(eFlvConz, r.CONZ);
    r.CONZ = r.CONZ / 100;
    r.PGDEST = r.CONZ * r.BASEPG;
    Write3(eFlvPGDest, r.PGDEST);
    r.VGDEST = r.CONZ * r.BASEVG;
    Write3(eFlvVGDest, r.VGDEST);
  }

  void PNULLCALC() {
    TnullRec& r = null_;
    const bool canister = fields_.Checked(cbNullCan);
    fields_.SetVisible(eNullBaseVG, !canister);
    fields_.SetVisible(eNullBasePGQual, !canister);
    fields_.SetVisible(eNullBaseVGQual, !canister);
    if (canister) fields_.SetText(eNullBaseMix, "0");
    ReadPercent(eNullBasePG, r.BASEPG);
    r.BASEVG = 100 - r.BASEPG;
    Write15(eNullBaseVG, r.BASEVG);
    ReadPercent(eNullBasePGQual, r.BASEPGQUAL);
    ReadPercent(eNullBaseVGQual, r.BASEVGQUAL);
    ReadPercent(eNullBaseFlow, r.BASEFLOW);
    r.PARTFLOW = r.BASEFLOW / 100;
    if (!canister) {
      r.PARTFLOW = ((100 - r.BASEPGQUAL) * r.BASEPG) / 10000 + r.PARTFLOW;
      r.PARTFLOW = ((100 - r.BASEVGQUAL) * r.BASEVG) / 10000 + r.PARTFLOW;
    }
    Write15(eNullFlow, 100 * r.PARTFLOW);
    r.PARTPG = canister ? r.BASEPG : (1 - r.PARTFLOW) * r.BASEPG;
    Write3(eNullPG, r.PARTPG);
    r.PARTVG = canister ? (100 - r.BASEPG) - r.BASEFLOW : (1 - r.PARTFLOW) * r.BASEVG;
    Write3(eNullVG, r.PARTVG);
    r.BASEMIX = Read(eNullBaseMix);
    long double ml = (((r.BASEPG * r.BASEMIX) / 100) * (100 - r.BASEFLOW)) / 100;
    Write3(eNullMixPG, ml);
    ml = (((r.BASEVG * r.BASEMIX) / 100) * (100 - r.BASEFLOW)) / 100;
    Write3(eNullMixVG, ml);
    ml = (r.BASEFLOW * r.BASEMIX) / 100;
    Write3(eNullMixFlow, ml);
  }

  void PMIXCALC() {
    TmixRec& r = mix_;
    r.BASEMIX = Read(eMixAmt);
    r.PARTNIK = nik_.RELCONZ * r.BASEMIX;
    Write3(eMixNik, r.PARTNIK);
    r.PARTFLV = flv_.CONZ * r.BASEMIX;
    Write3(eMixFlv, r.PARTFLV);
    r.PARTNULL = (r.BASEMIX - r.PARTNIK) - r.PARTFLV;
    Write3(eMixNull, r.PARTNULL);
    long double pg = (nik_.RELCONZ * nik_.BASEPG) + (flv_.CONZ * flv_.BASEPG);
    pg = ((1 - (flv_.CONZ + nik_.RELCONZ)) * null_.PARTPG) + pg;
    Write3(eMixPG, pg);
    long double vg = (nik_.RELCONZ * nik_.BASEVG) + (flv_.CONZ * flv_.BASEVG);
    vg = ((1 - (flv_.CONZ + nik_.RELCONZ)) * null_.PARTVG) + vg;
    Write3(eMixVG, vg);
    const long double flow = ((1 - (flv_.CONZ + nik_.RELCONZ)) * null_.PARTFLOW) * 100;
    Write3(eMixFlow, flow);
  }

  FieldSet& fields_;
  TnikRec nik_{};
  TflvRec flv_{};
  TnullRec null_{};
  TmixRec mix_{};
};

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
    GlibcChain chain(store);
    for (auto _ : state) chain.FormCreate();
    benchmark::DoNotOptimize(store);
  });
}

}  // namespace

void RegisterChainBenchmarks() {
  RegisterChains("designed", kDesigned);
  RegisterChains("typical", kTypical);
}
