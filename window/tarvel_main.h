// SPDX-License-Identifier: GPL-3.0-or-later
// The form unit tarvel_main: Tarvel's one window. It is built from the rows of its design
// (design/window_rows.inc), which also give it its members; its handlers and calculations are
// those of the calculator, running over the window's own controls.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "application.h"
#include "calculator.h"
#include "comctrls.h"
#include "fields.h"
#include "stdctrls.h"
#include "window_design.h"

// The component class a control of each kind is built as; a kind without one fails the build.
template <ControlKind kind>
constexpr auto ComponentClass() {
  using enum ControlKind;
  if constexpr (kind == GroupBox) {
    return std::type_identity<TGroupBox>();
  } else if constexpr (kind == Label) {
    return std::type_identity<TLabel>();
  } else if constexpr (kind == Input || kind == FreeText || kind == Result) {
    return std::type_identity<TEdit>();
  } else if constexpr (kind == CheckBox) {
    return std::type_identity<TCheckBox>();
  } else if constexpr (kind == StatusBar) {
    return std::type_identity<TStatusBar>();
  }
}
template <ControlKind kind>
using ComponentOf = typename decltype(ComponentClass<kind>())::type;

class TTarvel_Form : public TForm, public FieldSet, public TTarvelCalc {
 public:
  TTarvel_Form();

  // The layout description of the class, its form resource: builds every control from its row
  // of the window's design.
  void LoadLayout();

  // The key filter of the numeric input boxes: a refused key is explained in a message dialog
  // and swallowed.
  void editKeyCheckNum(TObject* Sender, char& Key);

  // The field set over the window's controls.
  std::string Text(Field f) const override;
  void SetText(Field f, std::string_view text) override;
  void SetVisible(Field f, bool visible) override;
  bool Checked(Field f) const override;

  // Every control of the window, under its component name, of the class its kind is built as.
#define FORM(...)
#define CONTROL(n, kind, ...) ComponentOf<ControlKind::kind>* n = nullptr;
#define FIELD(n, kind, number, ...) CONTROL(n, kind)
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD

 private:
  // One function for each component class: creates the control of `row` into `member`, with
  // what that class takes of the row and its handlers.
  void Build(TGroupBox*& member, const ControlInfo& row);
  void Build(TLabel*& member, const ControlInfo& row);
  void Build(TEdit*& member, const ControlInfo& row);
  void Build(TCheckBox*& member, const ControlInfo& row);
  void Build(TStatusBar*& member, const ControlInfo& row);
  // What every control takes of its row: name, pixels, parent, tab order, hint and look.
  void Place(TControl& control, const ControlInfo& row);
  // The control of the window named `name`.
  TControl& Named(std::string_view name) const;
  // Gives the controls their accessible names and row labels.
  void NameForAccessibility();
  TControl& FieldControl(Field f) const { return *fields_[static_cast<std::size_t>(f)]; }
  // Runs a handler of the calculator; with a screen reader, then announces what it changed.
  void Recalculate(void (TTarvelCalc::*handler)(TObject*), TObject* Sender);
  // The texts the running recalculation changed, in the window's words.
  std::string ChangedResults() const;

  std::array<TControl*, kControlCount> controls_{};  // in the order of the rows
  std::array<TControl*, kFieldCount> fields_{};
  std::vector<Field> changed_;  // by the running recalculation, in the order they were written
  bool recalculating_ = false;
};

extern TTarvel_Form* Tarvel_Form;
