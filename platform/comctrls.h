// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar.
#pragma once

#include "controls.h"

// A bar along the bottom of a form, without panels.
class TStatusBar : public TControl {
 public:
  TStatusBar();
};
