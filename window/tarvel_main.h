// SPDX-License-Identifier: GPL-3.0-or-later
// The form unit tarvel_main: Tarvel's one window. It is built from the catalogue of its controls
// (calculator/catalogue.h) and the pixels and looks of the layout table in tarvel_main.cpp; its
// handlers and calculations are those of the calculator, running over the
// window's own controls.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calculator.h"
#include "catalogue.h"
#include "comctrls.h"
#include "fields.h"
#include "forms.h"
#include "stdctrls.h"

class TTarvel_Form : public TForm, public FieldSet, public TTarvelCalc {
 public:
  TTarvel_Form();

  // The layout description of the class, its form resource: builds every control from the
  // catalogue and the layout table.
  void LoadLayout();

  // The key filter of the numeric input boxes: a refused key is explained in a message dialog
  // and swallowed.
  void editKeyCheckNum(TObject* Sender, char& Key);

  // The field set over the window's controls.
  std::string Text(Field f) const override;
  void SetText(Field f, std::string_view text) override;
  void SetVisible(Field f, bool visible) override;
  bool Checked(Field f) const override;

  // Every control of the layout, under its component name.
  TGroupBox* nikBox = nullptr;
  TGroupBox* flvBox = nullptr;
  TGroupBox* nullBox = nullptr;
  TGroupBox* mixBox = nullptr;
  TLabel* auth = nullptr;
  TStatusBar* sbMain = nullptr;

  TLabel* lNikBase = nullptr;
  TLabel* lNikBaseConz = nullptr;
  TLabel* lNikBasePG = nullptr;
  TLabel* lNikBaseVG = nullptr;
  TLabel* lNikBaseDest = nullptr;
  TEdit* eNikBaseConz = nullptr;
  TEdit* eNikBasePG = nullptr;
  TEdit* eNikBaseVG = nullptr;
  TEdit* eNikBaseConzDest = nullptr;
  TEdit* eNikBasePGDest = nullptr;
  TEdit* eNikBaseVGDest = nullptr;
  TLabel* lNikVol = nullptr;
  TEdit* eNikVol = nullptr;

  TLabel* lFlvConz = nullptr;
  TEdit* eFlvConz = nullptr;
  TLabel* lFlvPG = nullptr;
  TEdit* eFlvPG = nullptr;
  TLabel* lFlvVG = nullptr;
  TEdit* eFlvVG = nullptr;
  TLabel* lFlvBase = nullptr;
  TLabel* lNikBaseDest1 = nullptr;
  TLabel* lFlvMax = nullptr;
  TEdit* eFlvPGDest = nullptr;
  TEdit* eFlvVGDest = nullptr;
  TEdit* eFlvBrand = nullptr;

  TLabel* lNullBasePG = nullptr;
  TLabel* lNullBaseVG = nullptr;
  TLabel* lNullBasePGQual = nullptr;
  TEdit* eNullBasePG = nullptr;
  TEdit* eNullBaseVG = nullptr;
  TEdit* eNullBasePGQual = nullptr;
  TLabel* lNullBase = nullptr;
  TLabel* lNullBaseVGQual = nullptr;
  TEdit* eNullBaseVGQual = nullptr;
  TLabel* lNullBaseFlow = nullptr;
  TEdit* eNullBaseFlow = nullptr;
  TLabel* lNullParts = nullptr;
  TEdit* eNullPG = nullptr;
  TEdit* eNullVG = nullptr;
  TEdit* eNullFlow = nullptr;
  TLabel* lNullBaseMix = nullptr;
  TEdit* eNullBaseMix = nullptr;
  TEdit* eNullMixPG = nullptr;
  TLabel* lNullMixPG = nullptr;
  TLabel* lNullMixVG = nullptr;
  TEdit* eNullMixVG = nullptr;
  TLabel* lNullMixFlow = nullptr;
  TEdit* eNullMixFlow = nullptr;
  TLabel* lNullMix = nullptr;
  TCheckBox* cbNullCan = nullptr;

  TLabel* lmixAmt = nullptr;
  TEdit* eMixAmt = nullptr;
  TLabel* lmixNik = nullptr;
  TEdit* eMixNik = nullptr;
  TLabel* lmixFlv = nullptr;
  TEdit* eMixFlv = nullptr;
  TLabel* lmixNull = nullptr;
  TEdit* eMixNull = nullptr;
  TEdit* eMixPG = nullptr;
  TEdit* eMixVG = nullptr;
  TEdit* eMixFlow = nullptr;
  TLabel* lmixPG = nullptr;
  TLabel* lmixVG = nullptr;
  TLabel* lmixFlow = nullptr;
  TLabel* lmixAll = nullptr;

 private:
  // The control of the catalogue named `name`.
  TControl& Named(std::string_view name) const;
  // Gives the controls their accessible names and row labels.
  void NameForAccessibility();
  TControl& FieldControl(Field f) const { return *fields_[static_cast<std::size_t>(f)]; }
  // Runs a handler of the calculator; with a screen reader, then announces what it changed.
  void Recalculate(void (TTarvelCalc::*handler)(TObject*), TObject* Sender);
  // The texts the running recalculation changed, in the window's words.
  std::string ChangedResults() const;

  std::array<TControl*, kControlCount> controls_{};  // in the catalogue's order
  std::array<TControl*, kFieldCount> fields_{};
  std::vector<Field> changed_;  // by the running recalculation, in the order they were written
  bool recalculating_ = false;
};

extern TTarvel_Form* Tarvel_Form;
