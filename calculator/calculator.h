// SPDX-License-Identifier: GPL-3.0-or-later
// The four calculations and the handlers that chain them. The window class inherits these,
// so they are its methods; over a plain store they run without a window.
//
// The null-base calculation, PNULLCALC, in steps N1 to N15 (the code refers to them by these
// numbers; tests/calculator/calculation_test.cpp replays the examples). The mode is canister
// mode while cbNullCan is ticked, own-mix mode otherwise. "Clamped" means read by ReadPercent;
// every arithmetic step is one extended operation in the grouping shown, and "three digits"
// is ThreeDigitText.
//   N1.  Own-mix mode shows eNullBaseVG, eNullBasePGQual and eNullBaseVGQual, canister mode
//        hides them, in that order; canister mode then sets eNullBaseMix to "0", since a ready
//        mix is poured, not mixed.
//   N2.  BASEPG := eNullBasePG, clamped.
//   N3.  BASEVG := 100 - BASEPG; eNullBaseVG := FloatToStr(BASEVG), hidden or not.
//   N4.  BASEPGQUAL := eNullBasePGQual, clamped, hidden or not.
//   N5.  BASEVGQUAL := eNullBaseVGQual, clamped, hidden or not.
//   N6.  BASEFLOW := eNullBaseFlow, clamped.
//   N7.  PARTFLOW := BASEFLOW / 100.
//   N8.  Own-mix mode only, the impurities of PG and VG count as thinner:
//        PARTFLOW := ((100 - BASEPGQUAL) * BASEPG) / 10000 + PARTFLOW, then
//        PARTFLOW := ((100 - BASEVGQUAL) * BASEVG) / 10000 + PARTFLOW.
//   N9.  eNullFlow := FloatToStr(100 * PARTFLOW).
//   N10. PARTPG := (1 - PARTFLOW) * BASEPG in own-mix mode, BASEPG in canister mode;
//        eNullPG := three digits of PARTPG.
//   N11. PARTVG := (1 - PARTFLOW) * BASEVG in own-mix mode, (100 - BASEPG) - BASEFLOW in
//        canister mode, where the thinner comes out of the VG alone; eNullVG := three digits.
//   N12. BASEMIX := eNullBaseMix, not clamped (in canister mode the "0" of N1).
//   N13. eNullMixPG := three digits of (((BASEPG * BASEMIX) / 100) * (100 - BASEFLOW)) / 100.
//   N14. eNullMixVG := three digits of (((BASEVG * BASEMIX) / 100) * (100 - BASEFLOW)) / 100.
//   N15. eNullMixFlow := three digits of (BASEFLOW * BASEMIX) / 100.
// The millilitres of N13 to N15 are those of the liquids as poured: the purities play no part.
// A text that is not a number stops the run at its read, and what the steps before did stays.
//
//   Own mix: PG 30, purities 99 and 98, thinner 5, 200 ml. N3: BASEVG = 70;
//     N7, N8: PARTFLOW = 0.05 + 0.003 + 0.014 = 0.067; eNullBaseVG "70", eNullFlow "6.7",
//     eNullPG "28" (27.99), eNullVG "65.3" (65.31), eNullMixPG "57", eNullMixVG "133",
//     eNullMixFlow "10".
//   The same in canister mode: N1 hides the three boxes and sets eNullBaseMix to "0";
//     PARTFLOW = 0.05; eNullFlow "5", eNullPG "30", eNullVG "65" (100 - 30 - 5), and "0" ml
//     of each.
//   Own mix: PG 30, PG purity 0, VG purity 100, thinner 0: PARTFLOW = 0.3, eNullFlow "30",
//     eNullPG "21" and eNullVG "49": the impurity of one liquid lowers the pure share of both.
//   Canister: PG 100, thinner 10: eNullPG "100", eNullVG "-10", eNullFlow "10".
#pragma once

#include <string>
#include <string_view>

#include "conversions.h"
#include "fields.h"
#include "sysutils.h"

// The conversions between numbers and texts that the calculations use.
struct NumberConversions {
  Extended (*StrToFloat)(std::string_view text);
  std::string (*FloatToStr)(Extended value);
  std::string (*FloatToStrF)(Extended value, TFloatFormat format, int precision, int digits);
};

// The program's own.
inline constexpr NumberConversions kProgramConversions = {&StrToFloat, &FloatToStr, &FloatToStrF};

class TTarvelCalc;
// A handler of the calculator, run on an event of a control; it ignores its sender.
using NotifyHandler = void (TTarvelCalc::*)(TObject* Sender);

class TTarvelCalc {
 public:
  // The program runs the calculations with its own conversions; the chain benchmark runs the
  // very same calculations with the C library's as its baseline.
  explicit TTarvelCalc(FieldSet& fields, NumberConversions conversions = kProgramConversions)
      : fields_(fields), conversions_(conversions) {}

  // Event handlers. Each runs its whole chain whatever the sender; a conversion error stops
  // the chain where it is raised and passes on unchanged.
  void FormCreate(TObject* Sender);          // PNIKCALC, PFLVCALC, PNULLCALC, PMIXCALC
  void FormShow(TObject* Sender);            // the same
  void nikCalc(TObject* Sender);             // PNIKCALC, PMIXCALC
  void flvCalc(TObject* Sender);             // PFLVCALC, PMIXCALC
  void nullCalc(TObject* Sender);            // PNULLCALC, PMIXCALC
  void eMixAmtEditingDone(TObject* Sender);  // PMIXCALC

  // The handler a field's own event runs (editing done of an edit box, the click of the check
  // box); null where nothing is bound.
  static NotifyHandler HandlerOf(Field f);

  // The calculations: each reads its inputs afresh, stores every value the moment it has it
  // and writes every text right after computing it.
  void PNIKCALC();
  void PFLVCALC();
  void PNULLCALC();  // N1 to N15 above
  void PMIXCALC();

 private:
  void FullChain();
  Extended Read(Field f) const;
  // A result's text: three significant digits in the general format, which has no use for a
  // count of digits after the point.
  std::string ThreeDigitText(Extended value) const;
  // Reads a percentage into `value`, then limits it to 0..100 and writes a changed value
  // back to its box.
  void ReadPercent(Field f, Extended& value);

  FieldSet& fields_;
  NumberConversions conversions_;
};
