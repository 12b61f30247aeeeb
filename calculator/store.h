// SPDX-License-Identifier: GPL-3.0-or-later
// A plain in-memory stand-in for the window: named texts, visibility flags and the tick.
#pragma once

#include <array>
#include <string>

#include "fields.h"

class MemoryStore final : public FieldSet {
 public:
  // Every box holds its designed text, every box is visible, nothing is ticked.
  MemoryStore();

  std::string Text(Field f) const override { return texts_[Index(f)]; }
  void SetText(Field f, std::string_view text) override { texts_[Index(f)] = text; }
  void SetVisible(Field f, bool visible) override { visible_[Index(f)] = visible; }
  bool Checked(Field) const override { return checked_; }

  bool Visible(Field f) const { return visible_[Index(f)]; }
  void Toggle() { checked_ = !checked_; }

 private:
  static std::size_t Index(Field f) { return static_cast<std::size_t>(f); }

  std::array<std::string, kFieldCount> texts_;
  std::array<bool, kFieldCount> visible_;
  bool checked_ = false;
};
