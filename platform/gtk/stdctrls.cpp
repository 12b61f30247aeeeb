// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdctrls.h"

#include <gdk/gdkkeysyms.h>

#include <optional>
#include <string>
#include <string_view>

#include "keys.h"
#include "widgetset.h"

namespace {

// ---- Group box: a frame whose caption label is the control's core widget, holding a fixed
// container as its client area.

std::unique_ptr<WidgetPeer> MakeGroupBoxPeer() {
  GtkWidget* frame = gtk_frame_new(nullptr);
  GtkWidget* caption = gtk_label_new(nullptr);
  gtk_frame_set_label_widget(GTK_FRAME(frame), caption);
  GtkWidget* client = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(frame), client);
  gtk_widget_show(caption);
  gtk_widget_show(client);
  gtk_widget_show(frame);
  return std::make_unique<WidgetPeer>(frame, caption, client);
}

// ---- Label: a plain GtkLabel, without a window of its own, so it stays transparent. The
// form's window sees the mouse presses on it (FormButtonPress).

std::unique_ptr<WidgetPeer> MakeLabelPeer() {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_widget_show(label);
  return std::make_unique<WidgetPeer>(label, label);
}

// ---- Edit box.

bool IsEnter(guint keyval) {
  return keyval == GDK_Return || keyval == GDK_KP_Enter || keyval == GDK_ISO_Enter;
}

gboolean EditKeyPress(WidgetPeer& peer, GdkEventKey* event) {
  peer.passed_key.reset();
  const std::optional<char> key = KeyChar(event->keyval, GdkModifierType(event->state));
  if (!key) return FALSE;
  auto& edit = static_cast<TEdit&>(peer.owner());
  if (edit.OnKeyPress) {
    char filtered = *key;
    edit.OnKeyPress(&edit, filtered);
    // A swallowed key has no effect at all: the entry's own bindings do not see it either.
    if (filtered == '\0') return TRUE;
    peer.passed_key = WidgetPeer::PassedKey{event->time, event->keyval, filtered};
  }
  // A repeat of an Enter held since it answered a dialog is no press in this box.
  if (IsEnter(event->keyval) && !IsAutoRepeat(*event)) peer.enter_pressed = true;
  return FALSE;
}

// Whether `text` is what the input method commits for the key press that is being handled and
// that the key filter let through: that key's own character.
bool IsCommitOfPassedKey(const WidgetPeer& peer, std::string_view text) {
  if (!peer.passed_key) return false;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  const bool same = event->type == GDK_KEY_PRESS && event->key.time == peer.passed_key->time &&
                    event->key.keyval == peer.passed_key->keyval;
  gdk_event_free(event);
  if (!same) return false;
  char own[6];
  const gint length = g_unichar_to_utf8(gdk_keyval_to_unicode(peer.passed_key->keyval), own);
  return text == std::string_view(own, static_cast<std::size_t>(length));
}

// Text the input method commits. The commit of a key the filter let through takes the
// character the filter saw (the keypad's decimal key types "." on every layout). Anything else
// (a dead key or a Compose sequence, or a word of another input method) passes the filter
// character by character, as though each were typed.
void EditCommit(WidgetPeer& peer, const char* text) {
  GtkWidget* entry = peer.core();
  auto& edit = static_cast<TEdit&>(peer.owner());
  if (!edit.OnKeyPress) {
    EnterCommitted(entry, text);
    return;
  }
  if (IsCommitOfPassedKey(peer, text)) {
    const char own[] = {peer.passed_key->character, '\0'};
    peer.passed_key.reset();
    EnterCommitted(entry, own);
    return;
  }
  peer.passed_key.reset();
  for (const char* at = text; *at != '\0'; at = g_utf8_next_char(at)) {
    char key = CommittedKeyChar(g_utf8_get_char(at));
    edit.OnKeyPress(&edit, key);
    if (key == '\0') continue;
    const std::string character(at, static_cast<const char*>(g_utf8_next_char(at)));
    EnterCommitted(entry, character.c_str());
  }
}

gboolean EditKeyRelease(WidgetPeer& peer, GdkEventKey* event) {
  // Only an Enter pressed in this box ends its editing: the release of an Enter that answered
  // a dialog arrives here without its press.
  if (!IsEnter(event->keyval) || !peer.enter_pressed) return FALSE;
  peer.enter_pressed = false;
  auto& edit = static_cast<TEdit&>(peer.owner());
  edit.EditingDone();
  edit.SelectAll();
  return FALSE;
}

gboolean EditFocusOut(WidgetPeer& peer, GdkEventFocus*) {
  peer.enter_pressed = false;
  return FALSE;
}

void EditGrabFocus(WidgetPeer& peer) {
  // AutoSelect, read-only boxes included; a click places the caret instead.
  if (CurrentEventType() != GDK_BUTTON_PRESS) static_cast<TEdit&>(peer.owner()).SelectAll();
}

std::unique_ptr<WidgetPeer> MakeEditPeer() {
  GtkWidget* entry = gtk_entry_new();
  gtk_widget_show(entry);
  auto peer = std::make_unique<WidgetPeer>(entry, entry);
  Signal<EditKeyPress>::Connect(entry, "key-press-event", *peer);
  Signal<EditKeyRelease>::Connect(entry, "key-release-event", *peer);
  Signal<EditFocusOut>::Connect(entry, "focus-out-event", *peer);
  Signal<EditGrabFocus>::Connect(entry, "grab-focus", *peer, true);
  ReceiveCommits(entry, &Signal<EditCommit>::Call, peer.get());
  return peer;
}

// ---- Check box.

void CheckToggled(WidgetPeer& peer) {
  auto& check = static_cast<TCheckBox&>(peer.owner());
  if (check.OnClick) check.OnClick(&check);
}

std::unique_ptr<WidgetPeer> MakeCheckBoxPeer() {
  GtkWidget* check = gtk_check_button_new_with_label("");
  gtk_widget_show(check);
  auto peer = std::make_unique<WidgetPeer>(check, check);
  Signal<CheckToggled>::Connect(check, "toggled", *peer);
  return peer;
}

}  // namespace

TGroupBox::TGroupBox() : TWinControl(MakeGroupBoxPeer()) {}

std::string TGroupBox::Caption() const { return gtk_label_get_text(GTK_LABEL(Peer().core())); }

void TGroupBox::SetCaption(std::string_view caption) {
  const CodeChange change;
  gtk_label_set_text(GTK_LABEL(Peer().core()), std::string(caption).c_str());
}

void TGroupBox::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  ApplyClientSize();
}

void TGroupBox::ApplySize() {
  TWinControl::ApplySize();
  ApplyClientSize();
}

void TGroupBox::ApplyClientSize() {
  if (client_width_ == 0 && client_height_ == 0) return;  // not set: the natural size
  // The caption takes whatever the frame's lines leave above the client area.
  GtkWidget* frame = Peer().outer();
  gtk_widget_ensure_style(frame);
  const GtkStyle* style = gtk_widget_get_style(frame);
  const int client_height = Scaled(client_height_);
  gtk_widget_set_size_request(
      Peer().core(), -1,
      Scaled(Top() + Height()) - Scaled(Top()) - client_height - style->ythickness);
  gtk_widget_set_size_request(Peer().container(), Scaled(client_width_), client_height);
}

TLabel::TLabel() : TControl(MakeLabelPeer()) { SetAutoSize(true, true); }

std::string TLabel::Caption() const { return gtk_label_get_text(GTK_LABEL(Peer().core())); }

void TLabel::SetCaption(std::string_view caption) {
  // The same text again would still make GTK lay out and repaint the whole window; the entry
  // makes this check itself.
  if (caption == gtk_label_get_text(GTK_LABEL(Peer().core()))) return;
  const CodeChange change;
  gtk_label_set_text(GTK_LABEL(Peer().core()), std::string(caption).c_str());
}

TEdit::TEdit() : TWinControl(MakeEditPeer()) { SetAutoSize(false, true); }

std::string TEdit::Text() const { return gtk_entry_get_text(GTK_ENTRY(Peer().core())); }

void TEdit::SetText(std::string_view text) {
  const CodeChange change;
  gtk_entry_set_text(GTK_ENTRY(Peer().core()), std::string(text).c_str());
}

int TEdit::SelStart() const {
  gint start = 0;
  gint end = 0;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(Peer().core()), &start, &end)) return start;
  return gtk_editable_get_position(GTK_EDITABLE(Peer().core()));
}

void TEdit::SelectAll() {
  const CodeChange change;
  gtk_editable_select_region(GTK_EDITABLE(Peer().core()), 0, -1);
}

void TEdit::SetReadOnly(bool read_only) {
  gtk_editable_set_editable(GTK_EDITABLE(Peer().core()), read_only ? FALSE : TRUE);
}

void TEdit::EditingDone() {
  if (OnEditingDone) OnEditingDone(this);
}

TCheckBox::TCheckBox() : TWinControl(MakeCheckBoxPeer()) { SetAutoSize(true, false); }

void TCheckBox::SetCaption(std::string_view caption) {
  const CodeChange change;
  gtk_button_set_label(GTK_BUTTON(Peer().core()), std::string(caption).c_str());
}

bool TCheckBox::Checked() const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Peer().core())) != FALSE;
}
