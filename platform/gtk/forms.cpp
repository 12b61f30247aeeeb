// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

#include <memory>
#include <string>

#include "announcer.h"
#include "keys.h"
#include "stdctrls.h"
#include "widgetset.h"

// The user closes the window: it stays, and what the form was told to do is done.
struct FormClose {
  static gboolean Delete(WidgetPeer& peer, GdkEvent*) {
    const auto& form = static_cast<TForm&>(peer.owner());
    if (form.closed_) form.closed_();
    return TRUE;
  }
};

namespace {

// The focus is about to move inside the window, in this order: leaving an edit box by Tab or by
// a click ends its editing before the new control reacts, and what was announced meanwhile, by
// that editing done too, goes with the focus. Deactivating the whole window emits nothing here,
// so another window taking the focus ends no editing.
void FormSetFocus(WidgetPeer& peer, GtkWidget* focus) {
  GtkWidget* old = gtk_window_get_focus(GTK_WINDOW(peer.outer()));
  // Only a person moves the focus; Tab past the last control first clears it (focus null).
  const GdkEventType cause = CurrentEventType();
  if (old != nullptr && old != focus && (cause == GDK_KEY_PRESS || cause == GDK_BUTTON_PRESS)) {
    if (auto* edit = dynamic_cast<TEdit*>(ControlOf(old))) {
      Guarded(edit, [edit] { edit->EditingDone(); });
    }
  }
  FormAnnouncer* announcer = FormAnnouncer::Of(peer);
  if (announcer != nullptr && focus != nullptr) announcer->GoWithFocus(focus);
}

// The focus has moved inside the window.
void FormFocusMoved(WidgetPeer& peer, GtkWidget* focus) {
  if (FormAnnouncer* announcer = FormAnnouncer::Of(peer)) announcer->Release(focus);
}

// The label of the form whose area holds the point, or null. Labels have no window of their
// own: their allocations are in the coordinates of the form's window, inside group boxes too.
TLabel* LabelAt(GtkWidget* widget, int x, int y) {
  if (auto* label = dynamic_cast<TLabel*>(ControlOf(widget))) {
    if (!gtk_widget_get_mapped(widget)) return nullptr;
    GtkAllocation area{};
    gtk_widget_get_allocation(widget, &area);
    const bool inside =
        x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
    return inside ? label : nullptr;
  }
  if (!GTK_IS_CONTAINER(widget) || gtk_widget_get_has_window(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  TLabel* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = LabelAt(GTK_WIDGET(child->data), x, y);
  }
  g_list_free(children);
  return found;
}

// A mouse press on the form's own window, where no control with a window of its own took it.
// On a label, which cannot take the focus, it ends the editing of the focused box, which keeps
// the focus.
gboolean FormButtonPress(WidgetPeer& peer, GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->window != gtk_widget_get_window(peer.outer())) {
    return FALSE;
  }
  const int x = static_cast<int>(event->x);
  const int y = static_cast<int>(event->y);
  if (LabelAt(gtk_bin_get_child(GTK_BIN(peer.outer())), x, y) == nullptr) return FALSE;
  if (auto* edit =
          dynamic_cast<TEdit*>(ControlOf(gtk_window_get_focus(GTK_WINDOW(peer.outer()))))) {
    edit->EditingDone();
  }
  return FALSE;
}

void FormShown(WidgetPeer& peer) {
  auto& form = static_cast<TForm&>(peer.owner());
  if (form.OnShow) form.OnShow(&form);
}

gboolean FormFocusOut(WidgetPeer& peer, GdkEventFocus*) {
  ForgetHeldKeys();
  if (FormAnnouncer* announcer = FormAnnouncer::Of(peer)) announcer->Silence();
  return FALSE;
}

void FormRealized(WidgetPeer& peer) {
  auto* window = GTK_WINDOW(peer.outer());
  if (gtk_window_get_resizable(window)) return;
  // A dialog frame: border, title, window menu and minimise; it can be moved, minimised and
  // closed, but neither resized nor maximised.
  GdkWindow* frame = gtk_widget_get_window(peer.outer());
  gdk_window_set_decorations(frame, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                    GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
  gdk_window_set_functions(frame,
                           GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
}

std::unique_ptr<WidgetPeer> MakeFormPeer() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* client = gtk_fixed_new();
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(window), client);
  gtk_widget_show(client);
  UseApplicationIcon(window);
  auto peer = std::make_unique<WidgetPeer>(window, window, client);
  Signal<FormSetFocus>::Connect(window, "set-focus", *peer);
  Signal<FormFocusMoved>::Connect(window, "set-focus", *peer, true);
  Signal<FormShown>::Connect(window, "show", *peer);
  Signal<FormButtonPress>::Connect(window, "button-press-event", *peer);
  Signal<&FormClose::Delete>::Connect(window, "delete-event", *peer);
  Signal<FormFocusOut>::Connect(window, "focus-out-event", *peer);
  Signal<FormRealized>::Connect(window, "realize", *peer, true);
  return peer;
}

}  // namespace

TForm::TForm() : TWinControl(MakeFormPeer()) {
  if (AccessibilityActive()) announcer_ = std::make_unique<FormAnnouncer>(*this);
}

TForm::~TForm() {
  if (refit_ != 0) g_source_remove(refit_);
  const CodeChange change;
  while (!components_.empty()) components_.pop_back();
}

void TForm::SetCaption(std::string_view caption) {
  gtk_window_set_title(GTK_WINDOW(Peer().outer()), std::string(caption).c_str());
}

void TForm::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  gtk_widget_set_size_request(Peer().container(), Scaled(width), Scaled(height));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  gtk_window_set_resizable(GTK_WINDOW(Peer().outer()), style == bsDialog ? FALSE : TRUE);
}

void TForm::Announce(std::string_view text) {
  if (announcer_ && !text.empty()) announcer_->Add(text);
}

void TForm::Show() {
  BuildFocusChains();
  FitToDesktop();
  GtkWidget* window = Peer().outer();
  PlaceOnDesktop();
  WatchDesktop();
  gtk_widget_show(window);
  if (gtk_window_get_focus(GTK_WINDOW(window)) == nullptr) {
    gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
  }
}
