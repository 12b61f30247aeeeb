// SPDX-License-Identifier: GPL-3.0-or-later
// The component library's base controls: what every control of a form has, and the events.
// No toolkit header appears here; the widgets behind the controls live in the private sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sysutils.h"

// Colours as the library writes them: 0x00BBGGRR, or clDefault for the theme's colour.
using TColor = std::uint32_t;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clDefault = 0x20000000;

enum class TBiDiMode { bdLeftToRight, bdRightToLeft };
using enum TBiDiMode;

struct TFont {
  TColor Color = clDefault;
  int Height = 0;  // negative: character height in pixels; 0: the default size
  bool Italic = false;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the typed character; a handler that sets it to #0 swallows the key.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// A handler that treats its sender as a control of the wrong kind.
class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};

// Whether assistive technology can read the controls: an accessibility implementation is
// loaded. Without one, accessible names and announcements cost nothing.
bool AccessibilityActive();

class TWinControl;
class WidgetPeer;  // the toolkit's side of a control; private to the platform
struct TFitControl;

class TControl : public TObject {
 public:
  ~TControl() override;

  // The component name; the toolkit's widget carries it too.
  void SetName(std::string_view name);

  TWinControl* Parent() const { return parent_; }
  // Places the control into `parent`'s client area at its Left and Top.
  void SetParent(TWinControl& parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);

  void SetVisible(bool visible);

  // The hint shows as a tooltip only while ShowHint is on.
  void SetHint(std::string_view hint);
  void SetShowHint(bool show);

  void SetFont(const TFont& font);
  void SetColor(TColor color);  // background
  // Right to left, a control that sizes its own width keeps its right edge where designed.
  void SetBiDiMode(TBiDiMode mode);

  // What assistive technology reads for the control, and the label that is the label for it.
  // The control keeps its own name: a screen reader speaks that, not the label's text.
  void SetAccessibleName(std::string_view name);
  void SetAccessibleLabel(TControl& label);

  WidgetPeer& Peer() const { return *peer_; }

 protected:
  explicit TControl(std::unique_ptr<WidgetPeer> peer);
  // AutoSize: the control takes its natural width and height rather than its stored ones.
  void SetAutoSize(bool width, bool height);

  // The form scales its whole layout by one factor: every Left, Top, Width and Height and the
  // pixel heights of fonts. The stored values stay the designed ones.
  virtual void ApplyScale(double scale);
  // A designed coordinate at the control's scale. Lengths are taken between scaled edges, so
  // that edges that meet in the design still meet.
  int Scaled(int designed) const;
  // Requests the control's size from its bounds, AutoSize and scale, and places it; again
  // whenever one of them changes.
  virtual void ApplySize();

 private:
  friend class TForm;
  // Where the control stands in its parent's client area, from the left.
  int PlacedLeft() const;
  void Place();
  // The control as the fitting sees it, measured in the current look; `parent` tells apart the
  // client areas of the form.
  TFitControl Fitting(int parent) const;
  // The default font at `factor` times its size, for a form that must shrink it to fit.
  void ApplyFontFactor(double factor);
  // Gives the control's text a colour that can be read on its background: its own one, or
  // `surface` for a control without one. Undoes what it did in a former look first.
  void MakeLegible(TColor surface);

  std::unique_ptr<WidgetPeer> peer_;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  double scale_ = 1;
  double font_factor_ = 1;
  bool auto_width_ = false, auto_height_ = false;
  TFont font_;
  bool legible_color_set_ = false;  // MakeLegible changed the text's colour
  TColor color_ = clDefault;
  TBiDiMode bidi_mode_ = bdLeftToRight;
  std::string hint_;
  bool show_hint_ = false;
  bool tooltip_shown_ = false;  // the widget has the hint as its tooltip
};

// A control that can hold the focus or other controls. Tab moves through a parent's windowed
// children by their TabOrder; hidden ones are skipped. The order takes effect when the form is
// shown.
class TWinControl : public TControl {
 public:
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }

 protected:
  using TControl::TControl;
  // The designed size of the area the children are placed in.
  int client_width_ = 0, client_height_ = 0;
  // Gives Tab its order through the windowed children, here and in every container inside.
  void BuildFocusChains();

 private:
  friend class TControl;
  void InsertControl(TControl& child) { controls_.push_back(&child); }

  std::vector<TControl*> controls_;
  int tab_order_ = 0;
};
