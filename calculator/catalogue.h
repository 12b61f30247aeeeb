// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of the window: every control with what it is apart from pixels and looks (its
// name, kind, group, designed text, hint, tab order, the labels that name it, whether the
// calculations hide it), and the names a screen reader gives the controls, made from these.
// No toolkit: the calculator takes its field set from here, the window's layout builds on it
// (window/tarvel_main.cpp adds the pixels and looks), and the tests read it through
// tarvel-catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fields.h"

enum class ControlKind {
  GroupBox,   // a framed, captioned container of the controls inside it
  Label,      // a static text
  Input,      // a numeric edit box the user types into: yellow, with the key filter
  FreeText,   // a yellow edit box for any text: no key filter, no handler
  Result,     // a read-only edit box
  CheckBox,   //
  StatusBar,  //
};

struct ControlInfo {
  std::string_view name;
  ControlKind kind;
  std::string_view group{};  // the group box it stands in; empty for the form's own children
  std::string_view text{};   // designed text or caption
  std::string_view hint{};
  bool hint_shown = false;
  int tab_order = -1;  // within its group (the group boxes: on the form); -1: never has the focus
  std::string_view row_label{};  // the label that names the box on its row
  std::string_view column{};     // the heading of its column
  bool hideable = false;         // the null base chain hides it in canister mode
  std::optional<Field> field{};  // where it belongs to the calculations' field set
};

namespace catalogue_rows {
using enum ControlKind;
using enum Field;
constexpr bool kHideable = true;
constexpr bool kShown = true;

// The form's own children, then each group box's controls. Within a group the rows follow the
// window's design, which also orders the controls that never take the focus.
// clang-format off
inline constexpr ControlInfo kRows[] = {
    {"nikBox",  GroupBox, "", "Nikotin", "", false, 0},
    {"flvBox",  GroupBox, "", "Aroma",   "", false, 1},
    {"nullBox", GroupBox, "", "Nuller",  "", false, 2},
    {"mixBox",  GroupBox, "", "Mix",     "", false, 3},
    {"auth",    Label,    "", "Tarvel-Entwickler \u00b7 Revision 1.0"},
    {"sbMain",  StatusBar},

    {"lNikBase",         Label,  "nikBox", "Basis"},
    {"lNikBaseConz",     Label,  "nikBox", "Konzentration mg/ml"},
    {"lNikBasePG",       Label,  "nikBox", "PG Anteil in %"},
    {"lNikBaseVG",       Label,  "nikBox", "VG Anteil in %"},
    {"lNikBaseDest",     Label,  "nikBox", "Ziel"},
    {"eNikBaseConz",     Input,  "nikBox", "20",  "Nikotin Konzentration in der Base", false, 0, "lNikBaseConz", "lNikBase",     false, eNikBaseConz},
    {"eNikBasePG",       Input,  "nikBox", "100", "", false,                               1, "lNikBasePG",   "lNikBase",     false, eNikBasePG},
    {"eNikBaseVG",       Result, "nikBox", "0",   "", false,                               2, "lNikBaseVG",   "lNikBase",     false, eNikBaseVG},
    {"eNikBaseConzDest", Input,  "nikBox", "0",   "", false,                               3, "lNikBaseConz", "lNikBaseDest", false, eNikBaseConzDest},
    {"eNikBasePGDest",   Result, "nikBox", "0",   "", false,                               4, "lNikBasePG",   "lNikBaseDest", false, eNikBasePGDest},
    {"eNikBaseVGDest",   Result, "nikBox", "0",   "", false,                               5, "lNikBaseVG",   "lNikBaseDest", false, eNikBaseVGDest},
    {"lNikVol",          Label,  "nikBox", "Nikotin Basis Volumen in %"},
    {"eNikVol",          Result, "nikBox", "0",   "", false,                               6, "lNikVol",      "lNikBaseDest", false, eNikVol},

    {"lFlvConz",      Label,    "flvBox", "Konzentration %"},
    {"eFlvConz",      Input,    "flvBox", "0",     "", false,                          0, "lFlvConz", "lNikBaseDest1", false, eFlvConz},
    {"lFlvPG",        Label,    "flvBox", "PG Anteil in %"},
    {"eFlvPG",        Input,    "flvBox", "100",   "", false,                          1, "lFlvPG",   "lFlvBase",      false, eFlvPG},
    {"lFlvVG",        Label,    "flvBox", "VG Anteil in %"},
    {"eFlvVG",        Result,   "flvBox", "0",     "", false,                          2, "lFlvVG",   "lFlvBase",      false, eFlvVG},
    {"lFlvBase",      Label,    "flvBox", "Basis"},
    {"lNikBaseDest1", Label,    "flvBox", "Ziel"},
    {"lFlvMax",       Label,    "flvBox", "0.0",   "Max. Aroma", kShown,          -1, "",         "",              false, lFlvMax},
    {"eFlvPGDest",    Result,   "flvBox", "0",     "", false,                          3, "lFlvPG",   "lNikBaseDest1", false, eFlvPGDest},
    {"eFlvVGDest",    Result,   "flvBox", "0",     "", false,                          4, "lFlvVG",   "lNikBaseDest1", false, eFlvVGDest},
    {"eFlvBrand",     FreeText, "flvBox", "Brand", "Marke und Typ des Aromas", kShown, 5},

    {"lNullBasePG",     Label,    "nullBox", "PG Anteil in %"},
    {"lNullBaseVG",     Label,    "nullBox", "VG Anteil in %"},
    {"lNullBasePGQual", Label,    "nullBox", "PG Qualit\u00e4t in %"},
    {"eNullBasePG",     Input,    "nullBox", "100", "Anteil PG aus Kanister", kShown,    0, "lNullBasePG",     "lNullBase", false, eNullBasePG},
    {"eNullBaseVG",     Result,   "nullBox", "0",   "VG aus Kanister berechnet", kShown, 1, "lNullBaseVG",     "lNullBase", kHideable, eNullBaseVG},
    {"eNullBasePGQual", Input,    "nullBox", "100", "Qualit\u00e4t von PG", kShown,      2, "lNullBasePGQual", "lNullBase", kHideable, eNullBasePGQual},
    {"lNullBase",       Label,    "nullBox", "Basis"},
    {"lNullBaseVGQual", Label,    "nullBox", "VG Qualit\u00e4t in %"},
    {"eNullBaseVGQual", Input,    "nullBox", "100", "Qualit\u00e4t von VG", kShown,      3, "lNullBaseVGQual", "lNullBase", kHideable, eNullBaseVGQual},
    {"lNullBaseFlow",   Label,    "nullBox", "Flussmittel in %"},
    {"eNullBaseFlow",   Input,    "nullBox", "0",   "Sollwert Flussmittel im Endvolumen, Wasser, Vodka...", kShown, 4, "lNullBaseFlow", "lNullBase", false, eNullBaseFlow},
    {"lNullParts",      Label,    "nullBox", "Anteile"},
    {"eNullPG",         Result,   "nullBox", "0",   "Reines PG", kShown,                 5, "lNullBasePG",     "lNullParts", false, eNullPG},
    {"eNullVG",         Result,   "nullBox", "0",   "Reines VG", kShown,                 6, "lNullBaseVG",     "lNullParts", false, eNullVG},
    {"eNullFlow",       Result,   "nullBox", "0",   "Berechnung aus Flussm. und Qualit\u00e4t", kShown, 7, "lNullBaseFlow", "lNullParts", false, eNullFlow},
    {"lNullBaseMix",    Label,    "nullBox", "Menge Nuller in ml"},
    {"eNullBaseMix",    Input,    "nullBox", "0",   "Herzustellende Menge", kShown,      8, "lNullBaseMix",    "lNullBase",  false, eNullBaseMix},
    {"eNullMixPG",      Result,   "nullBox", "0",   "PG in ml", kShown,                  9, "lNullMixPG",      "lNullParts", false, eNullMixPG},
    {"lNullMixPG",      Label,    "nullBox", "PG Nuller in ml"},
    {"lNullMixVG",      Label,    "nullBox", "VG Nuller in ml"},
    {"eNullMixVG",      Result,   "nullBox", "0",   "VG in ml", kShown,                 10, "lNullMixVG",      "lNullParts", false, eNullMixVG},
    {"lNullMixFlow",    Label,    "nullBox", "Flussmittel in ml"},
    {"eNullMixFlow",    Result,   "nullBox", "0",   "Flussmittel in ml", kShown,        11, "lNullMixFlow",    "lNullParts", false, eNullMixFlow},
    {"lNullMix",        Label,    "nullBox", "Mischung"},
    {"cbNullCan",       CheckBox, "nullBox", "PVG Kanisterware", "", false,             12, "",                "",           false, cbNullCan},

    {"lmixAmt",  Label,  "mixBox", "Menge in ml"},
    {"eMixAmt",  Input,  "mixBox", "100", "Herzustellende Gesamtmenge", kShown, 0, "lmixAmt",  "", false, eMixAmt},
    {"lmixNik",  Label,  "mixBox", "Nikotin in ml"},
    {"eMixNik",  Result, "mixBox", "0",   "Anteil Nikotin", kShown,             1, "lmixNik",  "", false, eMixNik},
    {"lmixFlv",  Label,  "mixBox", "Aroma in ml"},
    {"eMixFlv",  Result, "mixBox", "0",   "Anteil Aroma", kShown,               2, "lmixFlv",  "", false, eMixFlv},
    {"lmixNull", Label,  "mixBox", "Nuller in ml"},
    {"eMixNull", Result, "mixBox", "0",   "Anteil Nuller", kShown,              3, "lmixNull", "", false, eMixNull},
    {"eMixPG",   Result, "mixBox", "0",   "Gesamt PG", kShown,                  4, "lmixPG",   "", false, eMixPG},
    {"eMixVG",   Result, "mixBox", "0",   "Gesamt VG", kShown,                  5, "lmixVG",   "", false, eMixVG},
    {"eMixFlow", Result, "mixBox", "0",   "Gesamt Fluss", kShown,               6, "lmixFlow", "", false, eMixFlow},
    {"lmixPG",   Label,  "mixBox", "PG Gesamt in %"},
    {"lmixVG",   Label,  "mixBox", "VG Gesamt in %"},
    {"lmixFlow", Label,  "mixBox", "Fluss Gesamt in %"},
    {"lmixAll",  Label,  "mixBox", "Anteile Gesamt"},
};
// clang-format on
}  // namespace catalogue_rows

inline constexpr std::span<const ControlInfo> kControls = catalogue_rows::kRows;
inline constexpr std::size_t kControlCount = std::size(catalogue_rows::kRows);

// A control's place in the catalogue.
constexpr std::size_t IndexOf(const ControlInfo& control) {
  return static_cast<std::size_t>(&control - kControls.data());
}

// The row of the control named `name`, or null.
constexpr const ControlInfo* FindControl(std::string_view name) {
  for (const ControlInfo& control : kControls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

namespace catalogue_rows {
constexpr std::array<std::size_t, kFieldCount> FieldRows() {
  std::array<std::size_t, kFieldCount> rows{};
  rows.fill(kControlCount);  // past the end for a field without a row, which the build refuses
  for (const ControlInfo& control : kControls) {
    if (control.field) rows[static_cast<std::size_t>(*control.field)] = IndexOf(control);
  }
  return rows;
}
inline constexpr std::array<std::size_t, kFieldCount> kFieldRows = FieldRows();
}  // namespace catalogue_rows

// The row of a control of the field set.
constexpr const ControlInfo& ControlOf(Field f) {
  return kControls[catalogue_rows::kFieldRows[static_cast<std::size_t>(f)]];
}

// Whether the catalogue holds together: unique names; every group, row label and column names
// a group box or a label; each field in exactly one row, its kind fitting the field; tab orders
// unique within a group and only for controls that take the focus.
constexpr bool CatalogueHoldsTogether() {
  using enum ControlKind;
  // Searched without comparing an address with null, which a sanitizer build (g++ with
  // -fno-delete-null-pointer-checks) cannot evaluate at compile time.
  const auto is = [](std::string_view name, ControlKind kind) {
    for (const ControlInfo& other : kControls) {
      if (other.name == name) return other.kind == kind;
    }
    return false;
  };
  std::array<int, kFieldCount> rows_of_field{};
  for (const ControlInfo& c : kControls) {
    if (FindControl(c.name) != &c) return false;
    if (!c.group.empty() && !is(c.group, GroupBox)) return false;
    if (!c.row_label.empty() && !is(c.row_label, Label)) return false;
    if (!c.column.empty() && !is(c.column, Label)) return false;
    const bool focusable = c.kind == GroupBox || c.kind == Input || c.kind == FreeText ||
                           c.kind == Result || c.kind == CheckBox;
    if ((c.tab_order >= 0) != focusable) return false;
    for (const ControlInfo& other : kControls) {
      if (&other != &c && c.tab_order >= 0 && other.group == c.group &&
          other.tab_order == c.tab_order) {
        return false;
      }
    }
    if (c.field) {
      ++rows_of_field[static_cast<std::size_t>(*c.field)];
      if (c.kind != Input && c.kind != Result && c.kind != Label && c.kind != CheckBox) {
        return false;
      }
    }
  }
  for (const int rows : rows_of_field) {
    if (rows != 1) return false;
  }
  return true;
}
static_assert(CatalogueHoldsTogether());

// Every control that takes the focus, in the order Tab moves through them: the group boxes by
// their tab order, and within each its controls by theirs.
std::vector<const ControlInfo*> TabOrder();

// The caption of the group box a control stands in; empty on the form itself.
std::string_view GroupCaption(const ControlInfo& control);

// Whether a screen reader finds the control by a name of its own: every edit box, the check box
// and the label of the field set.
bool HasAccessibleName(const ControlInfo& control);

enum class NameUse {
  Accessible,  // the control's own accessible name
  Announced,   // the control within an announcement, which says its group once before it
};

// A control as a screen reader names it, made from the window's own texts. Its item is the
// caption of its row label or, without one, its hint or, without that, its caption; the
// heading of its column follows where it stands under one. As the accessible name the group's
// caption comes first: "Nikotin: PG Anteil in %, Ziel". Within an announcement of results,
// which says each group once and parts the results by commas, the heading follows with a
// space: "PG Anteil in % Ziel". `shown` is the text the control shows, said after the name
// where it is what the control is there for: a result announced, or the label of the field
// set, whose accessible name carries its number ("Aroma: Max. Aroma 70"). The captions are
// those of the rows of `catalogue`.
std::string ScreenReaderName(const ControlInfo& control, NameUse use, std::string_view shown = {},
                             std::span<const ControlInfo> catalogue = kControls);
