// SPDX-License-Identifier: GPL-3.0-or-later
// How a form fits the desktop it is shown on, as plain arithmetic over rectangles, sizes and
// colours: the one scale of its layout from the sizes its controls need, the limit that the
// work area and the window manager's frame set, where a control stands, where the window goes,
// and the colours its texts take. The toolkit measures; these decide.
#pragma once

#include <functional>
#include <span>

#include "controls.h"

struct TRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TSize {
  int Width = 0, Height = 0;
};
struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
// What the window manager's frame adds on each side of a window's client area.
struct TFrameExtents {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const TFrameExtents&) const = default;
};

// A designed coordinate at `scale`, rounded to the pixel. Lengths are taken between scaled
// edges, so that edges that meet in the design still meet.
int ScaledCoordinate(int designed, double scale);
int ScaledLength(int start, int length, double scale);

// One control of a form as the fitting sees it: where it is designed, in what, what it sizes
// itself, and what the toolkit measured.
struct TFitControl {
  TRect Bounds;             // designed, in its parent's client area
  int Parent = 0;           // controls with the same Parent share a client area ...
  int ParentWidth = 0;      // ... of this designed width
  bool AutoWidth = false;   // takes its natural width (a label, a check box) ...
  bool AutoHeight = false;  // ... or height (a label, an edit box)
  bool RightToLeft = false;
  TSize Natural;        // its natural size in the toolkit's current look
  int DrawnHeight = 0;  // the height the designed look draws it at, for AutoHeight
};

// The designed room of a control that sizes its width: from its left edge to the next control
// on its right in its row, or to its parent's edge (leftwards, right to left).
int RoomInRow(std::span<const TFitControl> controls, std::size_t index);

// How many times the layout must grow for every control's natural size to fit its place: its
// width in the room its row leaves it, its height in its drawn one. At least 1.
double NeededScale(std::span<const TFitControl> controls);

// Where a control that sizes its width stands from its parent's left edge at `scale`: right to
// left, its right edge stays where designed.
int PlacedLeft(const TFitControl& control, double scale);

// The largest scale at which a window of `client` designed size, with its frame, fits inside
// `work_area`.
double ScaleLimit(TSize client, const TRect& work_area, const TFrameExtents& frame);

// The scale of the layout and the factor of the default font.
struct TFit {
  double Scale = 1;
  double Font = 1;
};

// The fit for a layout that needs `needed` where `limit` is the most the work area allows: the
// needed scale where it fits; else a smaller scale with the font smaller by the same factor,
// so that every text still fits its place, but the font never below `smallest_font`.
TFit ChooseFit(double needed, double limit, double smallest_font);

// The fit of a layout whose controls need `needed_at(font)` with the default font at `font`
// times its size, in a work area that allows `limit`: ChooseFit, measured again with the
// smaller font (a box's frame does not shrink with its text) until the texts fit.
TFit FitLayout(double limit, double smallest_font,
               const std::function<double(double font)>& needed_at);

// Where a window whose frame is `size` large goes when asked for `requested` (the frame's top
// left corner): there, or as near as keeps the whole frame inside `area`.
TPoint PlaceInside(TPoint requested, TSize size, const TRect& area);

// The contrast the program's own choice of a text colour reaches, with a margin over the
// legible one for what drawing loses to anti-aliasing.
inline constexpr double kChosenContrast = 5;
// The contrast the theme's text colour must reach to be kept on a background the program sets.
inline constexpr double kOwnBackgroundContrast = 7;

// The colour a text of colour `text` is drawn in on `background`: `text` where it is legible,
// else the nearest colour of its hue that reaches kChosenContrast.
TColor TextColor(TColor text, TColor background);

// The colour of the theme's text on a background the program sets itself (the yellow of the
// input boxes): the theme's text colour where it reaches kOwnBackgroundContrast, else black.
TColor ThemeTextOn(TColor theme_text, TColor background);
