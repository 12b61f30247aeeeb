// SPDX-License-Identifier: GPL-3.0-or-later
// The four calculations and the handlers that chain them. The window class inherits these,
// so they are its methods; over a plain store they run without a window.
#pragma once

#include <string>
#include <string_view>

#include "conversions.h"
#include "fields.h"
#include "sysutils.h"

// The conversions between numbers and texts that the calculations use.
struct NumberConversions {
  long double (*StrToFloat)(std::string_view text);
  std::string (*FloatToStr)(long double value);
  std::string (*FloatToStrF)(long double value, TFloatFormat format, int precision, int digits);
};

// The program's own.
inline constexpr NumberConversions kProgramConversions = {&StrToFloat, &FloatToStr, &FloatToStrF};

class TTarvelCalc {
 public:
  // The program runs the calculations with its own conversions; the chain benchmark runs the
  // very same calculations with the C library's as its baseline.
  explicit TTarvelCalc(FieldSet& fields, const NumberConversions& conversions = kProgramConversions)
      : fields_(fields), conversions_(conversions) {}

  // Event handlers. Each runs its whole chain whatever the sender; a conversion error stops
  // the chain where it is raised and passes on unchanged.
  void FormCreate(TObject* Sender);          // PNIKCALC, PFLVCALC, PNULLCALC, PMIXCALC
  void FormShow(TObject* Sender);            // the same
  void nikCalc(TObject* Sender);             // PNIKCALC, PMIXCALC
  void flvCalc(TObject* Sender);             // PFLVCALC, PMIXCALC
  void nullCalc(TObject* Sender);            // PNULLCALC, PMIXCALC
  void eMixAmtEditingDone(TObject* Sender);  // PMIXCALC

  // The calculations: each reads its inputs afresh, stores every value the moment it has it
  // and writes every text right after computing it.
  void PNIKCALC();
  void PFLVCALC();
  void PNULLCALC();
  void PMIXCALC();

 private:
  void FullChain();
  long double Read(Field f) const;
  // A result's text: three significant digits in the general format. `digits` has no effect
  // there and is passed as each result has it.
  std::string ThreeDigitText(long double value, int digits) const;
  // Reads a percentage into `value`, then limits it to 0..100 and writes a changed value
  // back to its box.
  void ReadPercent(Field f, long double& value);

  FieldSet& fields_;
  const NumberConversions& conversions_;
};
