// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's one window as data, from its rows in window_rows.inc: the form's own design, and every
// control with all it is (name, kind, group, designed text, hint, tab order, the labels that name
// it, whether the calculations hide it, its place in the field set, its pixels and its look),
// with what is read from them: the Tab walk and the names a screen reader gives the controls.
// Standard library only. The calculator takes its field set and designed texts from here, the
// window builds itself from it, tarvel-catalogue prints it for the tests, and the start-up
// yardstick (bench/startup) is generated from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ControlKind {
  GroupBox,   // a framed, captioned container of the controls inside it
  Label,      // a static text
  Input,      // a numeric edit box the user types into: yellow, with the key filter
  FreeText,   // a yellow edit box for any text: no key filter, no handler
  Result,     // a read-only edit box
  CheckBox,   //
  StatusBar,  //
};

// Looks beside the yellow of the boxes the user types into, which their kinds give.
enum class Look {
  Default,      // the default font and the theme's colours
  GroupFont,    // caption in italic blue, 17 pixels high
  BlueText,     //
  PurpleText,   //
  RightToLeft,  // tick box at the right end, caption to the left of it
};

enum class Border {
  Sizeable,  //
  Dialog,    // fixed size; the frame offers the window menu, minimise and close
};

struct Point {
  int left, top;
};
struct Size {
  int width, height;
};
struct Bounds {
  int left, top, width, height;
};

// Every control of the field set, by component name, numbered as its row says.
enum class Field {
#define FORM(...)
#define CONTROL(...)
#define FIELD(n, kind, number, ...) n = number,
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD
};
inline constexpr std::size_t kFieldCount = 0
#define FORM(...)
#define CONTROL(...)
#define FIELD(...) +1
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD
    ;

struct FormDesign {
  std::string_view name;
  std::string_view caption;
  Point position;  // the requested screen position
  Size client;     // the client area
  Border border;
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
  Bounds bounds{};               // within its parent's client area
  Size client{};                 // group boxes: the area their controls are placed in
  Look look = Look::Default;
  std::optional<Field> field{};  // where it belongs to the calculations' field set
};

namespace window_design {
using enum ControlKind;
using enum Look;

inline constexpr FormDesign kForm = {
#define FORM(...) __VA_ARGS__
#define CONTROL(...)
#define FIELD(...)
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD
};

inline constexpr ControlInfo kRows[] = {
#define FORM(...)
#define CONTROL(n, k, ...) {.name = #n, .kind = k, __VA_ARGS__},
#define FIELD(n, k, number, ...) {.name = #n, .kind = k, __VA_ARGS__, .field = Field::n},
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD
};
}  // namespace window_design

inline constexpr const FormDesign& kForm = window_design::kForm;
inline constexpr std::span<const ControlInfo> kControls = window_design::kRows;
inline constexpr std::size_t kControlCount = std::size(window_design::kRows);

// A control's place in the table.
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

namespace window_design {
constexpr std::array<std::size_t, kFieldCount> FieldRows() {
  std::array<std::size_t, kFieldCount> rows{};
  for (const ControlInfo& control : kControls) {
    if (control.field) rows.at(static_cast<std::size_t>(*control.field)) = IndexOf(control);
  }
  return rows;
}
inline constexpr std::array<std::size_t, kFieldCount> kFieldRows = FieldRows();
}  // namespace window_design

// The row of a control of the field set.
constexpr const ControlInfo& ControlOf(Field f) {
  return kControls[window_design::kFieldRows[static_cast<std::size_t>(f)]];
}

// The field set's control named `name`.
constexpr std::optional<Field> FieldByName(std::string_view name) {
  const ControlInfo* control = FindControl(name);
  return control != nullptr ? control->field : std::nullopt;
}

// Every field, in the order of Field.
inline constexpr std::array<Field, kFieldCount> kFields = [] {
  std::array<Field, kFieldCount> fields{};
  for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = static_cast<Field>(i);
  return fields;
}();

// Whether the table holds together: unique names; every group, row label and column names a
// group box or a label; each field number in exactly one row, its kind fitting a field; tab
// orders unique within a group and only for controls that take the focus; a client area for
// each group box and for nothing else.
constexpr bool WindowHoldsTogether() {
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
    const bool has_client = c.client.width > 0 && c.client.height > 0;
    if (has_client != (c.kind == GroupBox)) return false;
    if (c.field) {
      if (static_cast<std::size_t>(*c.field) >= kFieldCount) return false;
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
static_assert(WindowHoldsTogether());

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
// those of the rows of `window`.
std::string ScreenReaderName(const ControlInfo& control, NameUse use, std::string_view shown = {},
                             std::span<const ControlInfo> window = kControls);

// A result a recalculation wrote: its control and the text it shows now.
struct ShownResult {
  const ControlInfo* control;
  std::string_view text;
};

// What a recalculation announces of the results it changed, given in the order they were
// written: each group's caption once before its results, each result by its announced name
// with its text, parted by commas, the groups by full stops ("Mix: Nikotin in ml 3, Aroma in
// ml 7"); a group whose results come again after another's is said again. The captions are
// those of the rows of `window`.
std::string ResultsAnnouncement(std::span<const ShownResult> results,
                                std::span<const ControlInfo> window = kControls);
