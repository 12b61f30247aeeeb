// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <algorithm>

#include "calculator.h"
#include "catalogue.h"

namespace {

using enum Field;
using C = TTarvelCalc;

// The handler a field's own event runs (editing done of an edit box, the click of the check
// box); null where nothing is bound.
constexpr NotifyHandler HandlerOf(Field f) {
  switch (f) {
    case eNikBaseConz:
    case eNikBaseConzDest:
    case eNikBasePG:
      return &C::nikCalc;
    case eFlvPG:
    case eFlvConz:
      return &C::flvCalc;
    case eNullBasePG:
    case eNullBasePGQual:
    case eNullBaseVGQual:
    case eNullBaseFlow:
    case eNullBaseMix:
    case cbNullCan:
      return &C::nullCalc;
    case eMixAmt:
      return &C::eMixAmtEditingDone;
    default:
      return nullptr;
  }
}

constexpr FieldKind KindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Input:
      return FieldKind::Input;
    case ControlKind::Label:
      return FieldKind::Label;
    case ControlKind::CheckBox:
      return FieldKind::Check;
    default:
      return FieldKind::Result;
  }
}

// The rest of what the calculator knows of a field is the catalogue's.
constexpr std::array<FieldInfo, kFieldCount> MakeFieldInfo() {
  std::array<FieldInfo, kFieldCount> table{};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto f = static_cast<Field>(i);
    const ControlInfo& control = ControlOf(f);
    table[i] = {
        f, control.name, KindOf(control.kind), control.text, HandlerOf(f), control.hideable};
  }
  return table;
}

}  // namespace

constexpr std::array<FieldInfo, kFieldCount> kFieldInfo = MakeFieldInfo();

std::optional<Field> FieldByName(std::string_view name) {
  const auto it = std::find_if(kFieldInfo.begin(), kFieldInfo.end(),
                               [&](const FieldInfo& info) { return info.name == name; });
  if (it == kFieldInfo.end()) return std::nullopt;
  return it->field;
}
