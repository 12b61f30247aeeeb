// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_design.h"

#include <algorithm>

namespace {

// Derives from the table of controls the order in which Tab visits them and the texts a screen
// reader speaks. Controls refer to their group, row label and column by name; a name that is not
// found gives an empty text, not an error. The announcement of results is joined from the spoken
// names of the single controls.
std::string_view CaptionOf(std::string_view name, std::span<const ControlInfo> window = kControls) {
  const auto found = std::ranges::find(window, name, &ControlInfo::name);
  return found != window.end() ? found->text : std::string_view();
}

// The -1 puts controls without a group ahead of those whose group has a tab order of 0 or more.
int GroupTabOrder(const ControlInfo& control) {
  const ControlInfo* group = FindControl(control.group);
  return group != nullptr ? group->tab_order : -1;
}

}  // namespace

std::vector<const ControlInfo*> TabOrder() {
  std::vector<const ControlInfo*> order;
  for (const ControlInfo& control : kControls) {
    if (control.tab_order >= 0 && control.kind != ControlKind::GroupBox) {
      order.push_back(&control);
    }
  }
  // The group's place decides first, the control's own only within it: (0, 5) comes before (1, 0).
  std::ranges::sort(order, [](const ControlInfo* a, const ControlInfo* b) {
    return std::pair(GroupTabOrder(*a), a->tab_order) < std::pair(GroupTabOrder(*b), b->tab_order);
  });
  return order;
}

std::string_view GroupCaption(const ControlInfo& control) { return CaptionOf(control.group); }

bool HasAccessibleName(const ControlInfo& control) {
  switch (control.kind) {
    case ControlKind::Input:
    case ControlKind::FreeText:
    case ControlKind::Result:
    case ControlKind::CheckBox:
      return true;
    default:
      return control.field.has_value();
  }
}

// With group G, row R, column C and shown text 5, the accessible name is "G: R, C 5" and the
// announced one "R C 5".
std::string ScreenReaderName(const ControlInfo& control, NameUse use, std::string_view shown,
                             std::span<const ControlInfo> window) {
  std::string name;
  if (use == NameUse::Accessible && !control.group.empty()) {
    name.append(CaptionOf(control.group, window)).append(": ");
  }
  if (!control.row_label.empty()) {
    name.append(CaptionOf(control.row_label, window));
  } else {
    name.append(control.hint.empty() ? control.text : control.hint);
  }
  if (!control.column.empty()) {
    name.append(use == NameUse::Accessible ? ", " : " ").append(CaptionOf(control.column, window));
  }
  if (!shown.empty()) name.append(" ").append(shown);
  return name;
}

std::string ResultsAnnouncement(std::span<const ShownResult> results,
                                std::span<const ControlInfo> window) {
  std::string said;
  // Empty until the first result, which so differs from a group without a caption. Only neighbours
  // are compared, so results of one group must arrive together or its caption is said again: "A: x
  // 1, y 2. B: z 3".
  std::optional<std::string_view> group;
  for (const ShownResult& result : results) {
    const std::string_view caption = CaptionOf(result.control->group, window);
    if (group == caption) {
      said += ", ";
    } else {
      if (group) said += ". ";
      group = caption;
      if (!caption.empty()) said.append(caption).append(": ");
    }
    said += ScreenReaderName(*result.control, NameUse::Announced, result.text, window);
  }
  return said;
}
