// SPDX-License-Identifier: GPL-3.0-or-later
// Contrast ratios, and the legible colour chosen for a text that falls below 4.5:1.
#include "graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Colours as the component library writes them, 0x00BBGGRR.
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

constexpr TColor kBlack = Rgb(0, 0, 0);
constexpr TColor kWhite = Rgb(255, 255, 255);
// GTK 2's default window background; Adwaita's; Adwaita-dark's; Adwaita-dark's text.
constexpr TColor kGtkGrey = Rgb(0xDC, 0xDA, 0xD5);
constexpr TColor kAdwaitaGrey = Rgb(0xE8, 0xE8, 0xE7);
constexpr TColor kDarkGrey = Rgb(0x33, 0x39, 0x3B);
constexpr TColor kPaleText = Rgb(0xEE, 0xEE, 0xEC);

TEST(ContrastRatio, KnownPairs) {
  struct Case {
    TColor a, b;
    double ratio;
  };
  const Case cases[] = {
      {kBlack, kWhite, 21.0},
      {kWhite, kBlack, 21.0},
      {clYellow, clYellow, 1.0},
      {clBlue, kWhite, 8.59},
      {clYellow, kBlack, 19.56},
      {clPurple, kWhite, 9.42},
      {Rgb(119, 119, 119), kWhite, 4.48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " on " << c.b);
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
  }
}

// The hue in degrees, for colours that have one.
double Hue(TColor color) {
  const double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0,
               b = ((color >> 16) & 0xFF) / 255.0;
  return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / M_PI;
}

TEST(LegibleColor, KeepsEveryColourThatIsLegibleAlready) {
  struct Case {
    TColor text, background;
  };
  // The designed colours on the default theme and on Adwaita; dark text on yellow.
  const Case cases[] = {
      {clBlue, kGtkGrey},
      {clPurple, kGtkGrey},
      {clBlue, kAdwaitaGrey},
      {clPurple, kAdwaitaGrey},
      {clBlue, clYellow},
      {kBlack, clYellow},
      {Rgb(0x2E, 0x34, 0x36), clYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.text << " on " << c.background);
    EXPECT_EQ(LegibleColor(c.text, c.background), c.text);
  }
}

TEST(LegibleColor, MovesTheLightnessJustFarEnoughKeepingTheHue) {
  struct Case {
    const char* what;
    TColor text, background;
    bool lighter;
    bool hued;  // greys and near greys have no hue worth keeping
  };
  const Case cases[] = {
      {"blue on a dark theme", clBlue, kDarkGrey, true, true},
      {"purple on a dark theme", clPurple, kDarkGrey, true, true},
      {"a dark theme's pale text on yellow", kPaleText, clYellow, false, false},
      {"white on yellow", kWhite, clYellow, false, false},
      {"blue on black", clBlue, kBlack, true, true},
      {"pale yellow on white", Rgb(255, 255, 150), kWhite, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TColor legible = LegibleColor(c.text, c.background);
    EXPECT_GE(ContrastRatio(legible, c.background), kLegibleContrast);
    // Not overshot: a colour of the same hue 2 levels back towards the text falls short.
    const int step = c.lighter ? -2 : 2;
    const auto back = [step](TColor color, int shift) {
      const int channel = static_cast<int>((color >> shift) & 0xFF);
      return static_cast<TColor>(std::clamp(channel + step, 0, 255)) << shift;
    };
    const TColor nearer = back(legible, 0) | back(legible, 8) | back(legible, 16);
    EXPECT_LT(ContrastRatio(nearer, c.background), kLegibleContrast) << std::hex << legible;
    if (c.hued) {
      EXPECT_NEAR(Hue(legible), Hue(c.text), 1.0) << std::hex << legible;
    }
  }
}

TEST(LegibleColor, GreyStaysGrey) {
  const TColor legible = LegibleColor(kWhite, clYellow);
  EXPECT_EQ(legible & 0xFF, (legible >> 8) & 0xFF) << std::hex << legible;
  EXPECT_EQ(legible & 0xFF, (legible >> 16) & 0xFF) << std::hex << legible;
}

TEST(LegibleColor, UnreachableContrastGivesTheStrongerOfBlackAndWhite) {
  // Against mid grey no colour reaches 10:1, black contrasts more than white there; against
  // dark grey none reaches 15:1, and white contrasts more.
  EXPECT_EQ(LegibleColor(clBlue, Rgb(128, 128, 128), 10.0), kBlack);
  EXPECT_EQ(LegibleColor(clBlue, Rgb(60, 60, 60), 15.0), kWhite);
}

}  // namespace
