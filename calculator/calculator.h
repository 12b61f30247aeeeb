// SPDX-License-Identifier: GPL-3.0-or-later
// The four calculations and the handlers that chain them. The window class inherits these,
// so they are its methods; over a plain store they run without a window.
#pragma once

#include "fields.h"
#include "sysutils.h"

class TTarvelCalc {
 public:
  explicit TTarvelCalc(FieldSet& fields) : fields_(fields) {}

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
  // Reads a percentage into `value`, then limits it to 0..100 and writes a changed value
  // back to its box.
  void ReadPercent(Field f, long double& value);

  FieldSet& fields_;
};
