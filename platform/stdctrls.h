// SPDX-License-Identifier: GPL-3.0-or-later
// The standard controls: group box, label, edit box and check box.
#pragma once

#include <string>
#include <string_view>

#include "controls.h"

// A framed, captioned container. Its font shows only in the caption; the controls inside it
// keep the default font.
class TGroupBox : public TWinControl {
 public:
  TGroupBox();
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // The area the children are placed in; the frame and the caption take the rest of the
  // height from SetBounds, whichever of the two is set first.
  void SetClientSize(int width, int height);

 protected:
  void ApplySize() override;

 private:
  void ApplyClientSize();
};

// A static, transparent text that sizes itself to its caption and never takes the focus. A
// mouse press on it ends the editing of the window's focused edit box.
class TLabel : public TControl {
 public:
  TLabel();
  std::string Caption() const;
  void SetCaption(std::string_view caption);
};

// A single-line text box. Its whole text is selected when it gets the focus from the keyboard
// or from the program (AutoSelect) and after editing done on Enter.
class TEdit : public TWinControl {
 public:
  TEdit();

  std::string Text() const;
  void SetText(std::string_view text);
  // Position of the caret, or the start of the selection, in characters from 0.
  int SelStart() const;
  void SelectAll();
  void SetReadOnly(bool read_only);

  // Fires OnEditingDone: on the release of an Enter whose press the box had too, when the
  // focus moves from the box to another control of the active window, and on a mouse press
  // on a label while the box has the focus.
  void EditingDone();

  TNotifyEvent OnEditingDone;
  // Sees every typed character before the box takes it.
  TKeyPressEvent OnKeyPress;
};

// A tick box with a caption, as wide as its caption needs. OnClick fires once per change of
// the tick.
class TCheckBox : public TWinControl {
 public:
  TCheckBox();
  void SetCaption(std::string_view caption);
  bool Checked() const;

  TNotifyEvent OnClick;
};
