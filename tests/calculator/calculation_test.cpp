// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bits.h"
#include "calculator.h"
#include "conversions.h"
#include "float_env.h"
#include "records.h"
#include "store.h"

namespace {

using enum Field;

// Logs every control operation, so that a failing run can be compared with a good one.
class RecordingStore final : public FieldSet {
 public:
  std::string Text(Field f) const override {
    log.push_back("read " + std::string(ControlOf(f).name));
    return store.Text(f);
  }
  void SetText(Field f, std::string_view text) override {
    log.push_back("set " + std::string(ControlOf(f).name) + " " + std::string(text));
    store.SetText(f, text);
  }
  void SetVisible(Field f, bool visible) override {
    log.push_back("visible " + std::string(ControlOf(f).name) + (visible ? " 1" : " 0"));
    store.SetVisible(f, visible);
  }
  bool Checked(Field f) const override { return store.Checked(f); }

  MemoryStore store;
  mutable std::vector<std::string> log;
};

struct Records {
  TnikRec nik = NIKREC;
  TflvRec flv = FLVREC;
  TnullRec null = NULLREC;
  TmixRec mix = MIXREC;
  void Restore() const {
    NIKREC = nik;
    FLVREC = flv;
    NULLREC = null;
    MIXREC = mix;
  }
};

class Calculation : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFloatEnvironment();
    NIKREC = {};
    FLVREC = {};
    NULLREC = {};
    MIXREC = {};
  }
};

// The record field each input box is read into.
const Extended* RecordFieldOf(Field box) {
  switch (box) {
    case eNikBaseConz:
      return &NIKREC.BASECONZ;
    case eNikBaseConzDest:
      return &NIKREC.CONZDEST;
    case eNikBasePG:
      return &NIKREC.BASEPG;
    case eFlvPG:
      return &FLVREC.BASEPG;
    case eFlvConz:
      return &FLVREC.CONZ;
    case eNullBasePG:
      return &NULLREC.BASEPG;
    case eNullBasePGQual:
      return &NULLREC.BASEPGQUAL;
    case eNullBaseVGQual:
      return &NULLREC.BASEVGQUAL;
    case eNullBaseFlow:
      return &NULLREC.BASEFLOW;
    case eNullBaseMix:
      return &NULLREC.BASEMIX;
    case eMixAmt:
      return &MIXREC.BASEMIX;
    default:
      return nullptr;
  }
}

using Handler = void (TTarvelCalc::*)(TObject*);

struct Chain {
  const char* name;
  Handler handler;
  std::vector<Field> inputs;  // every box the chain reads, in order
};

// A conversion error stops the chain at the failing read: what came before stays, nothing
// after it runs, and the error passes on.
TEST_F(Calculation, ConversionErrorStopsTheChainAtTheRead) {
  const Chain chains[] = {
      {"FormCreate",
       &TTarvelCalc::FormCreate,
       {eNikBasePG, eNikBaseConz, eNikBaseConzDest, eFlvPG, eFlvConz, eNullBasePG, eNullBasePGQual,
        eNullBaseVGQual, eNullBaseFlow, eNullBaseMix, eMixAmt}},
      {"nikCalc", &TTarvelCalc::nikCalc, {eNikBasePG, eNikBaseConz, eNikBaseConzDest, eMixAmt}},
      {"flvCalc", &TTarvelCalc::flvCalc, {eFlvPG, eFlvConz, eMixAmt}},
      {"nullCalc",
       &TTarvelCalc::nullCalc,
       {eNullBasePG, eNullBasePGQual, eNullBaseVGQual, eNullBaseFlow, eNullBaseMix, eMixAmt}},
      {"eMixAmtEditingDone", &TTarvelCalc::eMixAmtEditingDone, {eMixAmt}},
  };
  // A state where every step writes something new.
  const std::pair<Field, const char*> inputs[] = {
      {eNikBaseConz, "36"},    {eNikBasePG, "150"},     {eNikBaseConzDest, "40"},
      {eFlvPG, "-5"},          {eFlvConz, "7"},         {eNullBasePG, "30"},
      {eNullBasePGQual, "99"}, {eNullBaseVGQual, "98"}, {eNullBaseFlow, "5"},
      {eNullBaseMix, "200"},   {eMixAmt, "30"},
  };
  for (const Chain& chain : chains) {
    for (std::size_t failing = 0; failing < chain.inputs.size(); ++failing) {
      const Field box = chain.inputs[failing];
      SCOPED_TRACE(std::string(chain.name) + " failing at " + std::string(ControlOf(box).name));
      // Start from the designed state with the records of a start-up.
      RecordingStore good;
      TTarvelCalc(good).FormCreate(nullptr);
      const Records before;
      for (const auto& [f, text] : inputs) good.store.SetText(f, text);
      RecordingStore bad = good;
      bad.store.SetText(box, "x");
      good.log.clear();
      bad.log.clear();

      (TTarvelCalc(good).*chain.handler)(nullptr);
      before.Restore();
      try {
        (TTarvelCalc(bad).*chain.handler)(nullptr);
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "\"x\" is an invalid float");
      }
      // The same operations as the good run, up to and including the failing read; since
      // texts change only through them, every other box keeps its text.
      const std::string read = "read " + std::string(ControlOf(box).name);
      const auto stop = std::find(good.log.begin(), good.log.end(), read);
      ASSERT_NE(stop, good.log.end());
      EXPECT_EQ(bad.log, std::vector<std::string>(good.log.begin(), stop + 1));
      // The field being read keeps the value of its last good read.
      const Extended* field = RecordFieldOf(box);
      const Records after;
      before.Restore();
      const Extended previous = *field;
      after.Restore();
      EXPECT_EQ(BitsOf(*field), BitsOf(previous));
    }
  }
}

// What holds for every sensible input: the three millilitres add up to the amount, the null
// base's three shares to 100 %, and the liquid's three contents to 100 %.
TEST_F(Calculation, PartsAddUpToTheWhole) {
  std::mt19937_64 random(42);
  const auto number = [&](double low, double high) {
    std::uniform_real_distribution<double> d(low, high);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 4), d(random));
    return std::string(text);
  };
  MemoryStore store;
  TTarvelCalc calc(store);
  for (int i = 0; i < 2000; ++i) {
    store.SetText(eNikBaseConz, number(1, 100));
    store.SetText(eNikBaseConzDest, number(0, 120));
    for (const Field f : {eNikBasePG, eFlvPG, eFlvConz, eNullBasePG, eNullBasePGQual,
                          eNullBaseVGQual, eNullBaseFlow}) {
      store.SetText(f, number(-20, 120));
    }
    store.SetText(eNullBaseMix, number(-100, 5000));
    store.SetText(eMixAmt, number(-100, 5000));
    if (random() % 2) store.Toggle();
    calc.FormCreate(nullptr);
    SCOPED_TRACE("round " + std::to_string(i));

    const TmixRec& m = MIXREC;
    const Extended amount_tolerance = Decimal("1e-15") * (Abs(m.BASEMIX) + 1);
    EXPECT_LE(Abs(m.PARTNIK + m.PARTFLV + m.PARTNULL - m.BASEMIX), amount_tolerance);
    const TnullRec& n = NULLREC;
    EXPECT_LE(Abs(n.PARTPG + n.PARTVG + 100 * n.PARTFLOW - 100), Decimal("1e-14"));
    // The liquid's contents are shown with three digits, each off by at most half a unit of
    // its third digit.
    Extended sum = 0, tolerance = Decimal("1e-12");
    for (const Field f : {eMixPG, eMixVG, eMixFlow}) {
      const Extended shown = StrToFloat(store.Text(f));
      sum += shown;
      tolerance += Abs(shown) * Decimal("0.005");
    }
    EXPECT_LE(Abs(sum - 100), tolerance);
  }
}

// The examples that calculator.h gives with the null-base steps, exactly as stated there.
TEST_F(Calculation, WorkedNullBaseExamplesOfTheHeader) {
  struct Example {
    const char* name;
    bool canister;
    std::vector<std::pair<Field, const char*>> inputs;
    Extended partflow;
    std::vector<std::pair<Field, const char*>> shown;
  };
  const Example examples[] = {
      {"own mix",
       false,
       {{eNullBasePG, "30"},
        {eNullBasePGQual, "99"},
        {eNullBaseVGQual, "98"},
        {eNullBaseFlow, "5"},
        {eNullBaseMix, "200"}},
       Decimal("0.067"),
       {{eNullBaseVG, "70"},
        {eNullFlow, "6.7"},
        {eNullPG, "28"},
        {eNullVG, "65.3"},
        {eNullMixPG, "57"},
        {eNullMixVG, "133"},
        {eNullMixFlow, "10"}}},
      {"the same in canister mode",
       true,
       {{eNullBasePG, "30"},
        {eNullBasePGQual, "99"},
        {eNullBaseVGQual, "98"},
        {eNullBaseFlow, "5"},
        {eNullBaseMix, "200"}},
       Decimal("0.05"),
       {{eNullBaseMix, "0"},
        {eNullFlow, "5"},
        {eNullPG, "30"},
        {eNullVG, "65"},
        {eNullMixPG, "0"},
        {eNullMixVG, "0"},
        {eNullMixFlow, "0"}}},
      {"impure PG",
       false,
       {{eNullBasePG, "30"},
        {eNullBasePGQual, "0"},
        {eNullBaseVGQual, "100"},
        {eNullBaseFlow, "0"}},
       Decimal("0.3"),
       {{eNullFlow, "30"}, {eNullPG, "21"}, {eNullVG, "49"}}},
      {"canister with PG and thinner above 100",
       true,
       {{eNullBasePG, "100"}, {eNullBaseFlow, "10"}},
       Decimal("0.1"),
       {{eNullPG, "100"}, {eNullVG, "-10"}, {eNullFlow, "10"}}},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    MemoryStore store;
    if (example.canister) store.Toggle();
    for (const auto& [f, text] : example.inputs) store.SetText(f, text);
    TTarvelCalc(store).PNULLCALC();
    for (const Field f : {eNullBaseVG, eNullBasePGQual, eNullBaseVGQual}) {
      EXPECT_EQ(store.Visible(f), !example.canister) << ControlOf(f).name;
    }
    EXPECT_LT(Abs(NULLREC.PARTFLOW - example.partflow), Decimal("1e-18"));
    for (const auto& [f, text] : example.shown) EXPECT_EQ(store.Text(f), text) << ControlOf(f).name;
  }
}

}  // namespace
