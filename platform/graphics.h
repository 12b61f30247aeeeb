// SPDX-License-Identifier: GPL-3.0-or-later
// How legible a text is on its background, and the colour that makes it legible.
#pragma once

#include "controls.h"

// The contrast ratio of two RGB colours, from 1 (the same) to 21 (black and white), from their
// relative luminance in sRGB.
double ContrastRatio(TColor a, TColor b);

// A text needs this contrast with its background to be read by people with low vision.
inline constexpr double kLegibleContrast = 4.5;

// `text` itself if it reaches `minimum` contrast against `background`; otherwise the colour of
// the same hue and saturation, lighter or darker, whichever is nearer, with the least change of
// lightness that reaches it. When neither way reaches it, black or white, whichever contrasts
// more.
TColor LegibleColor(TColor text, TColor background, double minimum = kLegibleContrast);
