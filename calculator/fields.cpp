// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <algorithm>

#include "calculator.h"

namespace {

using enum Field;
using enum FieldKind;
using C = TTarvelCalc;
constexpr bool kHideable = true;

constexpr bool FollowsFieldOrder(const std::array<FieldInfo, kFieldCount>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].field != static_cast<Field>(i)) return false;
  }
  return true;
}

}  // namespace

// Each row: field, name, kind, designed text, handler, hideable.
// clang-format off
constexpr std::array<FieldInfo, kFieldCount> kFieldInfo = {{
    {eNikBaseConz,     "eNikBaseConz",     Input,  "20",  &C::nikCalc,  false},
    {eNikBaseConzDest, "eNikBaseConzDest", Input,  "0",   &C::nikCalc,  false},
    {eNikBasePG,       "eNikBasePG",       Input,  "100", &C::nikCalc,  false},
    {eNikBaseVG,       "eNikBaseVG",       Result, "0",   nullptr,      false},
    {eNikBasePGDest,   "eNikBasePGDest",   Result, "0",   nullptr,      false},
    {eNikBaseVGDest,   "eNikBaseVGDest",   Result, "0",   nullptr,      false},
    {eNikVol,          "eNikVol",          Result, "0",   nullptr,      false},
    {lFlvMax,          "lFlvMax",          Label,  "0.0", nullptr,      false},
    {eFlvPG,           "eFlvPG",           Input,  "100", &C::flvCalc,  false},
    {eFlvVG,           "eFlvVG",           Result, "0",   nullptr,      false},
    {eFlvConz,         "eFlvConz",         Input,  "0",   &C::flvCalc,  false},
    {eFlvPGDest,       "eFlvPGDest",       Result, "0",   nullptr,      false},
    {eFlvVGDest,       "eFlvVGDest",       Result, "0",   nullptr,      false},
    {eNullBasePG,      "eNullBasePG",      Input,  "100", &C::nullCalc, false},
    {eNullBaseVG,      "eNullBaseVG",      Result, "0",   nullptr,      kHideable},
    {eNullBasePGQual,  "eNullBasePGQual",  Input,  "100", &C::nullCalc, kHideable},
    {eNullBaseVGQual,  "eNullBaseVGQual",  Input,  "100", &C::nullCalc, kHideable},
    {eNullBaseFlow,    "eNullBaseFlow",    Input,  "0",   &C::nullCalc, false},
    {eNullFlow,        "eNullFlow",        Result, "0",   nullptr,      false},
    {eNullPG,          "eNullPG",          Result, "0",   nullptr,      false},
    {eNullVG,          "eNullVG",          Result, "0",   nullptr,      false},
    {eNullBaseMix,     "eNullBaseMix",     Input,  "0",   &C::nullCalc, false},
    {eNullMixPG,       "eNullMixPG",       Result, "0",   nullptr,      false},
    {eNullMixVG,       "eNullMixVG",       Result, "0",   nullptr,      false},
    {eNullMixFlow,     "eNullMixFlow",     Result, "0",   nullptr,      false},
    {eMixAmt,          "eMixAmt",          Input,  "100", &C::eMixAmtEditingDone, false},
    {eMixNik,          "eMixNik",          Result, "0",   nullptr,      false},
    {eMixFlv,          "eMixFlv",          Result, "0",   nullptr,      false},
    {eMixNull,         "eMixNull",         Result, "0",   nullptr,      false},
    {eMixPG,           "eMixPG",           Result, "0",   nullptr,      false},
    {eMixVG,           "eMixVG",           Result, "0",   nullptr,      false},
    {eMixFlow,         "eMixFlow",         Result, "0",   nullptr,      false},
    {cbNullCan,        "cbNullCan",        Check,  "",    &C::nullCalc, false},
}};
// clang-format on
static_assert(FollowsFieldOrder(kFieldInfo), "kFieldInfo lists the fields in the order of Field");

std::optional<Field> FieldByName(std::string_view name) {
  const auto it = std::find_if(kFieldInfo.begin(), kFieldInfo.end(),
                               [&](const FieldInfo& info) { return info.name == name; });
  if (it == kFieldInfo.end()) return std::nullopt;
  return it->field;
}
