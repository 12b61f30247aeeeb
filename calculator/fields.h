// SPDX-License-Identifier: GPL-3.0-or-later
// The controls the calculations read and write, and the four operations they use on them. The
// fields are the window design's (window_design.h): its rows say which controls they are, in
// which order, with which designed texts, and which of them the calculations hide.
#pragma once

#include <string>
#include <string_view>

#include "window_design.h"

// What the calculations need of the window: nothing else. Setting a text or the visibility
// never runs a handler.
class FieldSet {
 public:
  virtual std::string Text(Field f) const = 0;
  virtual void SetText(Field f, std::string_view text) = 0;
  virtual void SetVisible(Field f, bool visible) = 0;
  virtual bool Checked(Field f) const = 0;

 protected:
  ~FieldSet() = default;
};
