// SPDX-License-Identifier: GPL-3.0-or-later
// Forms and the application object.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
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
  std::unique_ptr<FormAnnouncer> announcer_;  // only with an accessibility implementation
  TFrameExtents frame_;                       // the window manager's frame, once known
  std::optional<TPoint> placed_;              // where the window was last moved to
  unsigned refit_ = 0;                        // the pending fitting to a changed desktop
};

// A resource linked into the program, found by name. An icon holds one image for each size, each
// as window managers read it from a window's _NET_WM_ICON, but with its pixels run-length coded:
// the width, the height, then runs of pixels, each a count and the pixel (alpha, red, green and
// blue from the top byte down), row after row from the top until the image is full.
struct TResource {
  std::string_view name;
  std::span<const std::uint32_t> data;
};
// Makes `resources` the program's resources, found by name from then on. A program links its
// table in and registers it before it starts; one that registers none has no resources. The
// application icon is the icon "MAINICON".
void RegisterProgramResources(std::span<const TResource> resources);

// A form class derived from TForm must have a layout description: creating a form of a class
// that has none fails with EResNotFound.
extern bool RequireDerivedFormResource;

// A form class's layout description: builds the controls of a form of that class.
using TFormResource = void (*)(TForm& form);
// Makes `build` the layout description of the form class `type`, for every form of it that the
// application creates. A form class registers it before the program starts.
void RegisterFormResource(const std::type_info& type, TFormResource build);

class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Opens the toolkit, masks the floating-point exceptions and loads the icon "MAINICON".
  void Initialize();

  // Creates a form of class T into `form`, builds its controls from the layout description of
  // its class, then runs its OnCreate; the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& form) {
    const TFormResource resource = FormResource(typeid(T));
    auto created = std::make_unique<T>();
    if (resource != nullptr) resource(*created);
    form = created.get();
    AddForm(std::move(created));
  }

  // Shows the main form and dispatches events until it is closed.
  void Run();
  void Terminate();

  // For an error that escaped an event handler; call it only while handling that error. Writes
  // the message and a stack trace to standard output, then shows the error dialog.
  void HandleException(TObject* Sender) noexcept;
  // The error dialog: OK returns, Cancel ends the program with exit status 0.
  void ShowException(const std::exception& error);

  // The executable's file name without directory and extension: the program sets no title.
  std::string Title() const;
  TForm* MainForm() const { return main_form_; }

 private:
  // The layout description of a form class, or null for none; EResNotFound where one is
  // required.
  static TFormResource FormResource(const std::type_info& type);
  void AddForm(std::unique_ptr<TForm> form);

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  bool showing_exception_ = false;
};

extern TApplication Application;
