// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the platform: the GTK widgets behind the controls, and the one boundary that
// every GTK callback passes through. It knows no form and no application: what becomes of an
// error caught there is the handler's that the application installs.
#pragma once

#include <gtk/gtk.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "controls.h"

// Owns one reference to a widget; the widget is destroyed with its holder.
class WidgetHolder {
 public:
  explicit WidgetHolder(GtkWidget* widget) : widget_(widget) { g_object_ref_sink(widget_); }
  WidgetHolder(const WidgetHolder&) = delete;
  WidgetHolder& operator=(const WidgetHolder&) = delete;
  ~WidgetHolder() {
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
  }
  GtkWidget* get() const { return widget_; }

 private:
  GtkWidget* widget_;
};

// The widgets of one control. `outer` is what the parent's container holds (the frame of a
// group box, the window of a form); `core` carries the text, the colours, the tooltip and the
// accessible name; children go into `container`.
class WidgetPeer {
 public:
  WidgetPeer(GtkWidget* outer, GtkWidget* core, GtkWidget* container = nullptr);
  WidgetPeer(const WidgetPeer&) = delete;
  WidgetPeer& operator=(const WidgetPeer&) = delete;
  ~WidgetPeer();

  GtkWidget* outer() const { return outer_.get(); }
  GtkWidget* core() const { return core_; }
  GtkWidget* container() const { return container_; }

  // Called once the control that owns this peer exists.
  void Attach(TControl& owner);
  TControl& owner() const { return *owner_; }

  // The key press an edit box is being handed, noted before its input method has it, and what
  // the box's key filter made of it once the input method passed it on.
  struct TypedKey {
    guint32 time;
    guint keyval;
    guint state;
    guint16 keycode;
    bool repeat;           // an autorepeat of a key held since before
    bool stale;            // typed before the last dialog closed
    bool judged = false;   // the key filter has seen it, or it produces no character
    bool refused = false;  // the key filter swallowed it
  };
  std::optional<TypedKey> key_press;
  // An Enter press reached the box: its release ends the editing.
  bool enter_pressed = false;

 private:
  WidgetHolder outer_;
  GtkWidget* core_;
  GtkWidget* container_;
  TControl* owner_ = nullptr;
};

// The control a widget belongs to, or null.
TControl* ControlOf(GtkWidget* widget);

// While one is alive, code is changing widgets: none of the program's handlers runs.
class CodeChange {
 public:
  CodeChange() { ++depth_; }
  CodeChange(const CodeChange&) = delete;
  CodeChange& operator=(const CodeChange&) = delete;
  ~CodeChange() { --depth_; }
  static bool Active() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

// Takes an error that escaped an event handler, called while that error is being handled.
using EscapedErrorHandler = void (*)(TObject* sender) noexcept;
// The handler Guarded hands such errors to; the application installs it as it initializes.
// Without one, an escaped error ends the program as one that leaves a noexcept function does.
inline EscapedErrorHandler escaped_error_handler = nullptr;

// Runs `action`; an error that escapes it goes to escaped_error_handler. This is the only place
// where such errors are caught. Returns false when there was one.
template <class Action>
bool Guarded(TObject* sender, Action&& action) noexcept {
  try {
    action();
    return true;
  } catch (...) {
    if (escaped_error_handler == nullptr) std::terminate();
    escaped_error_handler(sender);
    return false;
  }
}

// Routes a GTK signal into `Function(WidgetPeer&, args...)` for the peer given as user data.
// No error crosses into GTK; after one, an event signal reports the event as handled, so the
// rest of its processing is skipped. While code changes widgets nothing runs.
template <auto Function>
struct Signal;

template <class R, class... Args, R (*Function)(WidgetPeer&, Args...)>
struct Signal<Function> {
  static R Call(gpointer /*instance*/, Args... args, gpointer data) noexcept {
    auto& peer = *static_cast<WidgetPeer*>(data);
    if constexpr (std::is_void_v<R>) {
      if (CodeChange::Active()) return;
      Guarded(&peer.owner(), [&] { Function(peer, args...); });
    } else {
      if (CodeChange::Active()) return FALSE;
      R result = FALSE;
      if (!Guarded(&peer.owner(), [&] { result = Function(peer, args...); })) result = TRUE;
      return result;
    }
  }

  static void Connect(gpointer instance, const char* signal, WidgetPeer& peer, bool after = false) {
    g_signal_connect_data(instance, signal, G_CALLBACK(&Call), &peer, nullptr,
                          after ? G_CONNECT_AFTER : GConnectFlags{});
  }
};

// Finds the icon "MAINICON" among the program's resources, for the windows to come.
void LoadApplicationIcon();
// Gives a top-level window the application icon when it is realized: its pixels, as window
// managers read them. GTK's own default icon would also draw an old-style icon pixmap through
// shared memory at every start, for window managers that no longer exist.
void UseApplicationIcon(GtkWidget* window);

// An RGB colour in GDK's terms and back.
GdkColor ToGdkColor(TColor color);
TColor ToColor(const GdkColor& color);

// The type of the event GTK is dispatching, or GDK_NOTHING.
GdkEventType CurrentEventType();

// Whether one of the program's modal dialogs is open.
bool ModalDialogOpen();
// Whether a key event of X time `time` came from before the last modal dialog closed: typed
// while it was open or opening, and held back by an input method until now.
bool TypedBeforeDialogClosed(guint32 time);

// The main form's window while it is shown, the parent of the dialogs; else null.
GtkWindow* ShownMainWindow();
// Runs a modal message dialog over ShownMainWindow() (or none): `text` shown literally, the
// toolkit's OK as the default button, and Cancel before it when asked for. Returns the response;
// closing the dialog or pressing Escape gives GTK_RESPONSE_DELETE_EVENT.
gint RunMessageDialog(GtkMessageType type, const std::string& title, const std::string& text,
                      bool with_cancel);
