// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using enum ControlKind;

// A small window of its own: a group, a row label, a column heading and the boxes they name.
constexpr ControlInfo kWindow[] = {
    {.name = "group", .kind = GroupBox, .text = "Group", .tab_order = 0},
    {.name = "row", .kind = Label, .group = "group", .text = "Row label"},
    {.name = "column", .kind = Label, .group = "group", .text = "Column"},
    {.name = "both",
     .kind = Result,
     .group = "group",
     .text = "0",
     .hint = "hint",
     .tab_order = 0,
     .row_label = "row",
     .column = "column"},
    {.name = "rowOnly",
     .kind = Input,
     .group = "group",
     .text = "0",
     .hint = "hint",
     .tab_order = 1,
     .row_label = "row"},
    {.name = "hinted", .kind = FreeText, .group = "group", .text = "text", .hint = "Hint"},
    {.name = "check", .kind = CheckBox, .group = "group", .text = "Caption", .tab_order = 3},
    {.name = "number", .kind = Label, .group = "group", .text = "0.0", .hint = "Most"},
    {.name = "loose", .kind = Input, .text = "0", .hint = "Alone", .tab_order = 0},
};

// An accessible name puts the group's caption and a colon first, then joins row label and column
// with a comma. An announced one drops the group, joins with spaces and ends with the shown value:
// "both" with "30" gives "Row label Column 30". The hint "hint" of "both" and "rowOnly" stays out
// because a row label names them, while "hinted" and "number" have no row label and take theirs.
TEST(ScreenReaderName, MadeOfTheTextsAroundTheControl) {
  struct Case {
    std::string_view control;
    NameUse use;
    // Stands in for the control's designed text: "number" is designed as "0.0" but is named with
    // "70".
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
    // Ends the test on a misspelt name, before the end iterator would be dereferenced below.
    ASSERT_NE(control, std::end(kWindow)) << c.control;
    EXPECT_EQ(ScreenReaderName(*control, c.use, c.shown, kWindow), c.name) << c.control;
  }
}

// Neighbouring results of one group share its caption and are parted by commas; a change of group
// ends the sentence. So "loose" between two results of "group" makes "Group:" come twice.
TEST(ResultsAnnouncement, SaysEachGroupOnceBeforeItsResults) {
  // The name must exist in kWindow, as the search result is dereferenced unchecked. The pointer
  // stays valid because the table is static.
  const auto row = [](std::string_view name) {
    return &*std::ranges::find(kWindow, name, &ControlInfo::name);
  };
  struct Case {
    std::vector<ShownResult> results;
    std::string_view said;
  } const cases[] = {
      {{{row("both"), "30"}}, "Group: Row label Column 30"},
      {{{row("both"), "30"}, {row("rowOnly"), "7"}, {row("number"), "70"}},
       "Group: Row label Column 30, Row label 7, Most 70"},
      {{{row("both"), "30"}, {row("loose"), "5"}, {row("rowOnly"), "7"}},
       "Group: Row label Column 30. Alone 5. Group: Row label 7"},
      {{{row("loose"), "5"}, {row("both"), "1E3"}}, "Alone 5. Group: Row label Column 1E3"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultsAnnouncement(c.results, kWindow), c.said) << c.said;
  }
}

}  // namespace
