// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <algorithm>

using enum FieldKind;

const std::array<FieldInfo, kFieldCount> kFieldInfo = {{
    {"eNikBaseConz", Input, "20"},     {"eNikBaseConzDest", Input, "0"},
    {"eNikBasePG", Input, "100"},      {"eNikBaseVG", Result, "0"},
    {"eNikBasePGDest", Result, "0"},   {"eNikBaseVGDest", Result, "0"},
    {"eNikVol", Result, "0"},          {"lFlvMax", Label, "0.0"},
    {"eFlvPG", Input, "100"},          {"eFlvVG", Result, "0"},
    {"eFlvConz", Input, "0"},          {"eFlvPGDest", Result, "0"},
    {"eFlvVGDest", Result, "0"},       {"eNullBasePG", Input, "100"},
    {"eNullBaseVG", Result, "0"},      {"eNullBasePGQual", Input, "100"},
    {"eNullBaseVGQual", Input, "100"}, {"eNullBaseFlow", Input, "0"},
    {"eNullFlow", Result, "0"},        {"eNullPG", Result, "0"},
    {"eNullVG", Result, "0"},          {"eNullBaseMix", Input, "0"},
    {"eNullMixPG", Result, "0"},       {"eNullMixVG", Result, "0"},
    {"eNullMixFlow", Result, "0"},     {"eMixAmt", Input, "100"},
    {"eMixNik", Result, "0"},          {"eMixFlv", Result, "0"},
    {"eMixNull", Result, "0"},         {"eMixPG", Result, "0"},
    {"eMixVG", Result, "0"},           {"eMixFlow", Result, "0"},
    {"cbNullCan", Check, ""},
}};

std::optional<Field> FieldByName(std::string_view name) {
  const auto it = std::find_if(kFieldInfo.begin(), kFieldInfo.end(),
                               [&](const FieldInfo& info) { return info.name == name; });
  if (it == kFieldInfo.end()) return std::nullopt;
  return static_cast<Field>(it - kFieldInfo.begin());
}
