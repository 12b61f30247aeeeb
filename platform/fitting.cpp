// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitting.h"

#include <algorithm>
#include <cmath>

#include "graphics.h"

// Turns measured control sizes into one layout scale, a window position and readable text colours,
// keeping no state between calls. NeededScale takes the largest growth that a control asks for,
// with widths judged against RoomInRow. FitLayout weighs such a need against a limit through
// ChooseFit, and measures again through its callback while the font has to shrink.
int ScaledCoordinate(int designed, double scale) {
  return static_cast<int>(std::lround(designed * scale));
}

// At scale 1.5, lengths of 1 starting at 0 and at 1 become 2 and 1 pixels, together the 3 that a
// length of 2 gets.
int ScaledLength(int start, int length, double scale) {
  return ScaledCoordinate(start + length, scale) - ScaledCoordinate(start, scale);
}

int RoomInRow(std::span<const TFitControl> controls, std::size_t index) {
  const TFitControl& self = controls[index];
  const TRect& own = self.Bounds;
  const int right = own.Left + own.Width;
  // The comparisons are strict, so controls that only touch, one ending at 20 and the next
  // starting there, are in different rows.
  const auto in_row = [&](std::size_t other) {
    const TRect& bounds = controls[other].Bounds;
    return other != index && controls[other].Parent == self.Parent &&
           bounds.Top < own.Top + own.Height && own.Top < bounds.Top + bounds.Height;
  };
  if (self.RightToLeft) {
    int start = 0;
    for (std::size_t other = 0; other < controls.size(); ++other) {
      const TRect& bounds = controls[other].Bounds;
      if (in_row(other) && bounds.Left < own.Left) {
        // Capped at the control's own right edge, so an overlapping neighbour leaves zero room,
        // not a negative one.
        start = std::max(start, std::min(bounds.Left + bounds.Width, right));
      }
    }
    return right - start;
  }
  int end = self.ParentWidth;
  for (std::size_t other = 0; other < controls.size(); ++other) {
    if (in_row(other) && controls[other].Bounds.Left > own.Left) {
      end = std::min(end, controls[other].Bounds.Left);
    }
  }
  return end - own.Left;
}

double NeededScale(std::span<const TFitControl> controls) {
  double needed = 1;
  for (std::size_t index = 0; index < controls.size(); ++index) {
    const TFitControl& control = controls[index];
    // A control without positive room is skipped, which also keeps the division valid. A natural
    // width of 120 in a room of 80 asks for 1.5.
    if (const int room = control.AutoWidth ? RoomInRow(controls, index) : 0; room > 0) {
      needed = std::max(needed, static_cast<double>(control.Natural.Width) / room);
    }
    if (control.AutoHeight && control.DrawnHeight > 0) {
      needed = std::max(needed, static_cast<double>(control.Natural.Height) / control.DrawnHeight);
    }
  }
  return needed;
}

int PlacedLeft(const TFitControl& control, double scale) {
  const TRect& bounds = control.Bounds;
  if (!control.AutoWidth || !control.RightToLeft) return ScaledCoordinate(bounds.Left, scale);
  // Designed from 10 to 60 at scale 1.5, a text 70 wide ends at 90 and starts at 20.
  return ScaledCoordinate(bounds.Left + bounds.Width, scale) - control.Natural.Width;
}

double ScaleLimit(TSize client, const TRect& work_area, const TFrameExtents& frame) {
  const double width = work_area.Width - frame.Left - frame.Right;
  const double height = work_area.Height - frame.Top - frame.Bottom;
  return std::max(0.0, std::min(width / client.Width, height / client.Height));
}

TFit ChooseFit(double needed, double limit, double smallest_font) {
  needed = std::max(needed, 1.0);
  if (needed <= limit) return {needed, 1};
  // Needing 2 with a limit of 1.5 gives font 0.75 and scale 1.5; a smallest font of 0.9 gives
  // scale 1.8, past the limit.
  const double font = std::min(1.0, std::max(limit / needed, smallest_font));
  return {needed * font, font};
}

TFit FitLayout(double limit, double smallest_font,
               const std::function<double(double font)>& needed_at) {
  TFit fit = ChooseFit(needed_at(1), limit, smallest_font);
  for (int pass = 0; pass < 6 && fit.Font < 1; ++pass) {
    const double now = needed_at(fit.Font);
    if (now <= fit.Scale) break;
    // The need was measured with the font already shrunk, so the floor is made relative to that
    // font and the factors multiply below.
    const TFit next = ChooseFit(now, limit, smallest_font / fit.Font);
    // At the smallest font the layout grows as far as the texts need, past the limit.
    if (next.Font == 1) return {now, fit.Font};
    fit = {next.Scale, fit.Font * next.Font};
  }
  return fit;
}

TPoint PlaceInside(TPoint requested, TSize size, const TRect& area) {
  // Past the right or bottom edge first, so that a frame larger than the area keeps its top
  // left corner, with the title bar, inside it.
  const auto along = [](int wanted, int length, int start, int extent) {
    return std::max(start, std::min(wanted, start + extent - length));
  };
  return {along(requested.X, size.Width, area.Left, area.Width),
          along(requested.Y, size.Height, area.Top, area.Height)};
}

TColor TextColor(TColor text, TColor background) {
  if (ContrastRatio(text, background) >= kLegibleContrast) return text;
  return LegibleColor(text, background, kChosenContrast);
}

TColor ThemeTextOn(TColor theme_text, TColor background) {
  return ContrastRatio(theme_text, background) >= kOwnBackgroundContrast ? theme_text
                                                                         : TColor{0x000000};
}
