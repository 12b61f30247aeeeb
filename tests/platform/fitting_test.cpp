// SPDX-License-Identifier: GPL-3.0-or-later
// How a form fits a desktop: the scale its controls need, the limit of the work area, the fit
// with a smaller font where that limit is lower, the window's place, and its text colours.
#include "fitting.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "graphics.h"
#include "window_design.h"

namespace {

constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

// The rows of the window that decide its scale, as designed: the row of the Mix group with its
// longest label, a row of the Nikotin group with its label and two edit boxes, the Nuller
// group's check box (right to left) beside the group's caption, and its column heading at the
// group's right edge.
enum Control { kMixFlowLabel, kMixFlowBox, kNikLabel, kNikBox, kNikDestBox, kCheckBox, kParts };

// A control of the window's design as the form fits it, with the height its designed look draws
// it at: a label and a check box take their natural width, a label and an edit box their
// natural height.
TFitControl Designed(std::string_view name, int drawn_height) {
  const ControlInfo& c = *FindControl(name);
  const ControlInfo& group = *FindControl(c.group);
  const bool label = c.kind == ControlKind::Label;
  const bool check = c.kind == ControlKind::CheckBox;
  return {.Bounds = {c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height},
          .Parent = static_cast<int>(IndexOf(group)),
          .ParentWidth = group.client.width,
          .AutoWidth = label || check,
          .AutoHeight = !check,
          .RightToLeft = c.look == Look::RightToLeft,
          .Natural = {},
          .DrawnHeight = drawn_height};
}

std::vector<TFitControl> WindowRows() {
  std::vector<TFitControl> rows(7);
  rows[kMixFlowLabel] = Designed("lmixFlow", 17);
  rows[kMixFlowBox] = Designed("eMixFlow", 25);
  rows[kNikLabel] = Designed("lNikBaseConz", 17);
  rows[kNikBox] = Designed("eNikBaseConz", 25);
  rows[kNikDestBox] = Designed("eNikBaseConzDest", 25);
  rows[kCheckBox] = Designed("cbNullCan", 0);
  rows[kParts] = Designed("lNullParts", 17);
  return rows;
}

// The form's designed client size and place.
constexpr TSize kClient{kForm.client.width, kForm.client.height};
constexpr TPoint kDesignedPlace{kForm.position.left, kForm.position.top};

TEST(RoomInRow, ToTheNextControlOrTheParentsEdge) {
  const std::vector<TFitControl> rows = WindowRows();
  struct Case {
    Control control;
    int room;
  };
  const Case cases[] = {
      {kMixFlowLabel, 128},  // up to its box
      {kNikLabel, 157},      // up to the first of two boxes, not the second
      {kNikDestBox, 68},     // to the group's edge
      {kParts, 68},          // a box of another group in the same row is not in the way
      {kCheckBox, 152},      // right to left: from its right edge to the group's left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(RoomInRow(rows, c.control), c.room);
  }
}

TEST(NeededScale, EachDesktopOfTheWindowTestsByItsMeasuredSizes) {
  // Natural sizes as GTK measured them in the window on each desktop, and the scale the whole
  // window needed there: the longest label of the Mix group in its room, or an edit box's or a
  // label's height, decides.
  struct Case {
    const char* desktop;
    TSize mix_label, nik_label;
    int box_height;
    int check_box_width;
    double needed;
  };
  const Case cases[] = {
      {"default theme at 96 dpi, the designed look", {122, 17}, {136, 17}, 25, 140, 1},
      {"default theme at 120 dpi", {156, 20}, {177, 20}, 28, 172, 156.0 / 128},
      {"default theme at 144 dpi", {183, 24}, {209, 24}, 32, 200, 183.0 / 128},
      {"default theme at 192 dpi", {243, 32}, {276, 32}, 40, 258, 243.0 / 128},
      {"default theme, Sans 14", {172, 23}, {193, 23}, 31, 187, 23.0 / 17},
      {"Adwaita at 96 dpi", {122, 17}, {136, 17}, 34, 143, 34.0 / 25},
      {"Adwaita at 144 dpi", {183, 24}, {209, 24}, 41, 203, 41.0 / 25},
      {"HighContrast at 96 dpi", {122, 17}, {136, 17}, 25, 140, 1},
      {"HighContrast at 144 dpi", {183, 24}, {209, 24}, 32, 200, 183.0 / 128},
      {"Menta at 96 dpi", {122, 17}, {136, 17}, 27, 140, 27.0 / 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    std::vector<TFitControl> rows = WindowRows();
    rows[kMixFlowLabel].Natural = c.mix_label;
    rows[kNikLabel].Natural = c.nik_label;
    rows[kParts].Natural = {c.nik_label.Height * 2, c.nik_label.Height};
    for (Control box : {kMixFlowBox, kNikBox, kNikDestBox}) {
      rows[box].Natural = {rows[box].Bounds.Width, c.box_height};
    }
    rows[kCheckBox].Natural = {c.check_box_width, 26};
    EXPECT_DOUBLE_EQ(NeededScale(rows), c.needed);
  }
}

TEST(PlacedLeft, RightToLeftKeepsTheRightEdge) {
  TFitControl check = WindowRows()[kCheckBox];
  check.Natural = {200, 26};
  EXPECT_EQ(PlacedLeft(check, 1), 152 - 200);
  EXPECT_EQ(PlacedLeft(check, 1.5), 228 - 200);
  check.RightToLeft = false;
  EXPECT_EQ(PlacedLeft(check, 1.5), 14);
}

TEST(ScaledLength, EdgesThatMeetStillMeet) {
  // Two controls side by side at an awkward scale: the first's right edge is the second's left.
  for (const double scale : {1.0, 1.219, 1.43, 1.64, 0.733}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(ScaledCoordinate(8, scale) + ScaledLength(8, 119, scale),
              ScaledCoordinate(8 + 119, scale));
  }
}

TEST(ScaleLimit, TheWorkAreaLessTheFrame) {
  struct Case {
    const char* what;
    TRect area;
    TFrameExtents frame;
    double limit;
  };
  const double width = kClient.Width, height = kClient.Height;
  const Case cases[] = {
      {"a 1920x1080 screen, no frame known yet", {0, 0, 1920, 1080}, {}, 1080.0 / height},
      {"1366x768 with a 32-pixel panel, openbox at 144 dpi",
       {0, 0, 1366, 736},
       {1, 1, 26, 1},
       (736.0 - 27) / height},
      {"1024x600 with a panel on the left, metacity",
       {48, 0, 976, 600},
       {0, 0, 37, 0},
       (600.0 - 37) / height},
      {"narrower than high", {0, 0, 600, 1200}, {4, 4, 30, 4}, (600.0 - 8) / width},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(ScaleLimit(kClient, c.area, c.frame), c.limit);
  }
}

TEST(ChooseFit, TheNeededScaleOrASmallerFontWithASmallerOne) {
  struct Case {
    const char* what;
    double needed, limit, smallest_font;
    TFit fit;
  };
  const Case cases[] = {
      {"the designed look", 1, 2.09, 0.8, {1, 1}},
      {"below the designed size, the designed window", 0.9, 2.09, 0.8, {1, 1}},
      {"144 dpi on a large screen", 1.43, 2.09, 0.55, {1.43, 1}},
      {"just fits", 1.37, 1.37, 0.55, {1.37, 1}},
      {"144 dpi on 1024x600", 1.43, 1.089, 0.55, {1.089, 1.089 / 1.43}},
      {"the designed look on a netbook", 1, 0.9, 0.8, {0.9, 0.9}},
      {"no smaller than legible", 1.43, 0.5, 0.55, {1.43 * 0.55, 0.55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TFit fit = ChooseFit(c.needed, c.limit, c.smallest_font);
    EXPECT_DOUBLE_EQ(fit.Scale, c.fit.Scale);
    EXPECT_DOUBLE_EQ(fit.Font, c.fit.Font);
  }
}

TEST(FitLayout, AWorkAreaTooSmallTakesASmallerFontUntilTheTextsFit) {
  // The window at 144 dpi on the default theme, as its deciding rows measure with the font at
  // `font` times its size: the labels' texts shrink with the font, an edit box's frame of 8
  // pixels does not.
  const auto needed_at = [](double font) {
    std::vector<TFitControl> rows = WindowRows();
    const auto text = [font](int pixels) { return static_cast<int>(std::ceil(pixels * font)); };
    rows[kMixFlowLabel].Natural = {text(183), text(24)};
    rows[kNikLabel].Natural = {text(209), text(24)};
    rows[kParts].Natural = {text(71), text(24)};
    for (Control box : {kMixFlowBox, kNikBox, kNikDestBox}) {
      rows[box].Natural = {rows[box].Bounds.Width, 8 + text(24)};
    }
    rows[kCheckBox].Natural = {20 + text(180), 26};
    return NeededScale(rows);
  };
  struct Case {
    const char* what;
    TRect area;
    TFrameExtents frame;
    double smallest_font;
    bool fits;
  };
  const Case cases[] = {
      {"a large screen", {0, 0, 1920, 1080}, {1, 1, 26, 1}, 0.55, true},
      {"1366x768 with a panel", {0, 0, 1366, 736}, {1, 1, 26, 1}, 0.55, true},
      {"1024x600 with a panel, metacity's frame", {0, 32, 1024, 568}, {0, 0, 37, 0}, 0.55, true},
      {"a 640x400 work area: only the smallest legible font",
       {0, 0, 640, 400},
       {1, 1, 26, 1},
       0.55,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double limit = ScaleLimit(kClient, c.area, c.frame);
    const TFit fit = FitLayout(limit, c.smallest_font, needed_at);
    // Every text fits its place at the scale chosen, with the font chosen.
    EXPECT_LE(needed_at(fit.Font), fit.Scale);
    EXPECT_GE(fit.Font, c.smallest_font);
    if (c.fits) {
      EXPECT_LE(fit.Scale, limit);
      // The font shrinks only about as far as it must: 5 % larger would not fit.
      if (fit.Font < 1) {
        EXPECT_GT(needed_at(fit.Font * 1.05), limit);
      }
    } else {
      EXPECT_DOUBLE_EQ(fit.Font, c.smallest_font);
      EXPECT_GT(fit.Scale, limit);
    }
  }
}

TEST(PlaceInside, TheWholeFrameInsideTheWorkArea) {
  struct Case {
    const char* what;
    TPoint requested;
    TSize size;
    TRect area;
    TPoint place;
  };
  const Case cases[] = {
      {"the designed place on a large screen",
       kDesignedPlace,
       {579, 544},
       {0, 0, 1920, 1080},
       kDesignedPlace},
      {"past the right edge and a bottom panel",
       kDesignedPlace,
       {820, 730},
       {0, 0, 1366, 736},
       {546, 6}},
      {"left of a panel on the left",
       {10, kDesignedPlace.Y},
       {579, 544},
       {48, 0, 976, 600},
       {48, 56}},
      {"larger than the area: the title bar stays inside",
       kDesignedPlace,
       {800, 700},
       {0, 32, 640, 400},
       {0, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPoint place = PlaceInside(c.requested, c.size, c.area);
    EXPECT_EQ(place.X, c.place.X);
    EXPECT_EQ(place.Y, c.place.Y);
  }
}

TEST(TextColor, TheProgramsChoiceReachesItsContrastWithAMargin) {
  struct Case {
    const char* what;
    TColor text, background;
    bool kept;
  };
  const Case cases[] = {
      {"black on the default theme", Rgb(0, 0, 0), Rgb(0xDC, 0xDA, 0xD5), true},
      {"blue on yellow", clBlue, clYellow, true},
      {"blue on Adwaita-dark", clBlue, Rgb(0x33, 0x39, 0x3B), false},
      {"purple on Adwaita-dark", clPurple, Rgb(0x33, 0x39, 0x3B), false},
      {"pale text on yellow", Rgb(0xEE, 0xEE, 0xEC), clYellow, false},
      {"grey just under legible", Rgb(0x78, 0x78, 0x78), Rgb(0xFF, 0xFF, 0xFF), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TColor color = TextColor(c.text, c.background);
    EXPECT_EQ(color == c.text, c.kept) << std::hex << color;
    EXPECT_GE(ContrastRatio(color, c.background), c.kept ? kLegibleContrast : kChosenContrast);
  }
}

TEST(ThemeTextOn, DarkTextOnTheProgramsYellow) {
  struct Case {
    const char* what;
    TColor theme_text, shown;
  };
  const Case cases[] = {
      {"the default theme's black", Rgb(0, 0, 0), Rgb(0, 0, 0)},
      {"Adwaita's dark grey, 13:1", Rgb(0x2E, 0x34, 0x36), Rgb(0x2E, 0x34, 0x36)},
      {"a grey of 4.55:1, legible but faint", Rgb(0x71, 0x71, 0x71), Rgb(0, 0, 0)},
      {"Adwaita-dark's pale text", Rgb(0xEE, 0xEE, 0xEC), Rgb(0, 0, 0)},
      {"white", Rgb(255, 255, 255), Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ThemeTextOn(c.theme_text, clYellow), c.shown);
  }
}

}  // namespace
