// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using enum ControlKind;

// A small window of its own: a group, a row label, a column heading and the boxes they name.
constexpr ControlInfo kWindow[] = {
    {"group", GroupBox, "", "Group", "", false, 0},
    {"row", Label, "group", "Row label"},
    {"column", Label, "group", "Column"},
    {"both", Result, "group", "0", "hint", true, 0, "row", "column"},
    {"rowOnly", Input, "group", "0", "hint", true, 1, "row"},
    {"hinted", FreeText, "group", "text", "Hint", true, 2},
    {"check", CheckBox, "group", "Caption", "", false, 3},
    {"number", Label, "group", "0.0", "Most", true},
    {"loose", Input, "", "0", "Alone", false, 0},
};

TEST(ScreenReaderName, MadeOfTheTextsAroundTheControl) {
  struct Case {
    std::string_view control;
    NameUse use;
    std::string_view shown;
    std::string_view name;
  } const cases[] = {
      {"both", NameUse::Accessible, "", "Group: Row label, Column"},
      {"both", NameUse::Announced, "30", "Row label Column 30"},
      {"rowOnly", NameUse::Accessible, "", "Group: Row label"},
      {"rowOnly", NameUse::Announced, "7", "Row label 7"},
      {"hinted", NameUse::Accessible, "", "Group: Hint"},
      {"check", NameUse::Accessible, "", "Group: Caption"},
      {"number", NameUse::Accessible, "70", "Group: Most 70"},
      {"number", NameUse::Announced, "70", "Most 70"},
      {"loose", NameUse::Accessible, "", "Alone"},
  };
  for (const Case& c : cases) {
    const auto control = std::ranges::find(kWindow, c.control, &ControlInfo::name);
    ASSERT_NE(control, std::end(kWindow)) << c.control;
    EXPECT_EQ(ScreenReaderName(*control, c.use, c.shown, kWindow), c.name) << c.control;
  }
}

}  // namespace
