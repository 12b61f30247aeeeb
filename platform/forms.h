// SPDX-License-Identifier: GPL-3.0-or-later
// Forms: the windows of the program. The application object that creates them is in
// application.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "controls.h"
#include "fitting.h"

enum class TFormBorderStyle { bsSizeable, bsDialog };
using enum TFormBorderStyle;

struct FormAnnouncer;
struct FormDesktop;

// A top-level window. It owns the controls created on it; the first form the application
// creates is its main form, and closing that ends the program.
class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  void SetCaption(std::string_view caption);
  // Left and Top are the requested screen position; the size is that of the client area.
  void SetClientSize(int width, int height);
  // bsDialog: fixed size; the frame offers the window menu, minimise and close.
  void SetBorderStyle(TFormBorderStyle style);

  // Creates a control owned by the form; it lives as long as the form.
  template <class T>
  T& CreateComponent() {
    auto component = std::make_unique<T>();
    T& result = *component;
    components_.push_back(std::move(component));
    return result;
  }

  // Shows the form; OnShow fires as it becomes visible, then the first control in tab order
  // gets the focus. Before, the form fits itself to the desktop: texts too pale or too dark on
  // the theme's backgrounds get a legible colour of their hue, and the whole layout grows by one
  // factor where the default font or the theme's boxes need more room than designed, as far as
  // the work area allows.
  void Show();

  // Has a screen reader tell the user `text` once, where the focus is, without moving it or
  // changing anything the form shows. Said after the event being handled: with the control
  // that the event gives the focus to, or on its own where the focus stays. Texts announced
  // during one event are said together.
  void Announce(std::string_view text);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

 private:
  friend class TApplication;
  friend struct FormAnnouncer;
  friend struct FormClose;
  // Fitting to the desktop: measures the controls in the current look and gives the layout the
  // scale, the default font the size, and the texts the colours that it needs.
  void FitToDesktop();
  // Binds each coloured edit box to a style that paints its colour whatever the theme.
  void BindBoxColours();
  void ApplyScale(double scale) override;
  // Moves the window to its requested position, or as near as keeps its whole frame on the work
  // area; once it is on the screen, only where it no longer fits there.
  void PlaceOnDesktop();
  // Fits the form again whenever the desktop's look or the frame changes.
  void WatchDesktop();
  friend struct FormDesktop;

  std::vector<std::unique_ptr<TControl>> components_;
  std::function<void()> closed_;              // run when the user closes the window
  std::unique_ptr<FormAnnouncer> announcer_;  // only with an accessibility implementation
  TFrameExtents frame_;                       // the window manager's frame, once known
  std::optional<TPoint> placed_;              // where the window was last moved to
  unsigned refit_ = 0;                        // the pending fitting to a changed desktop
};
