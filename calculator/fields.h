// SPDX-License-Identifier: GPL-3.0-or-later
// The controls the calculations read and write, and the four operations they use on them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every control of the field set, by component name. The headless driver's dump lists them in
// this order, so the expected dumps of tests/calculator/golden hold it.
enum class Field {
  eNikBaseConz,
  eNikBaseConzDest,
  eNikBasePG,
  eNikBaseVG,
  eNikBasePGDest,
  eNikBaseVGDest,
  eNikVol,
  lFlvMax,
  eFlvPG,
  eFlvVG,
  eFlvConz,
  eFlvPGDest,
  eFlvVGDest,
  eNullBasePG,
  eNullBaseVG,
  eNullBasePGQual,
  eNullBaseVGQual,
  eNullBaseFlow,
  eNullFlow,
  eNullPG,
  eNullVG,
  eNullBaseMix,
  eNullMixPG,
  eNullMixVG,
  eNullMixFlow,
  eMixAmt,
  eMixNik,
  eMixFlv,
  eMixNull,
  eMixPG,
  eMixVG,
  eMixFlow,
  cbNullCan,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::cbNullCan) + 1;

enum class FieldKind {
  Input,   // numeric edit box the user types into: yellow, with the key filter
  Result,  // read-only edit box
  Label,   // lFlvMax: its caption is a result
  Check,   // cbNullCan
};

class TObject;
class TTarvelCalc;
// A handler of the calculator, run on an event of a control; it ignores its sender.
using NotifyHandler = void (TTarvelCalc::*)(TObject* Sender);

// What the calculator and the headless driver know of a field, in the order of `Field`: its
// handler, and what the window's catalogue (catalogue.h) says of its control.
struct FieldInfo {
  Field field;
  std::string_view name;
  FieldKind kind;
  std::string_view designed_text;  // the text (caption) the window is built with
  // The handler the control's own event runs: editing done of an edit box, the click of the
  // check box. Null where nothing is bound.
  NotifyHandler handler;
  bool hideable;  // the null base chain hides it in canister mode
};

extern const std::array<FieldInfo, kFieldCount> kFieldInfo;

inline const FieldInfo& Info(Field f) { return kFieldInfo[static_cast<std::size_t>(f)]; }
std::optional<Field> FieldByName(std::string_view name);

// What the calculations need of the window: nothing else. Setting a text or the visibility
// never runs a handler.
class FieldSet {
 public:
  virtual std::string Text(Field f) const = 0;
  virtual void SetText(Field f, std::string_view text) = 0;
  virtual void SetVisible(Field f, bool visible) = 0;
  virtual bool Checked(Field f) const = 0;

 protected:
  ~FieldSet() = default;
};
