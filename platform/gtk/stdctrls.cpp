// SPDX-License-Identifier: GPL-3.0-or-later
#include "stdctrls.h"

#include <gdk/gdkkeysyms.h>

#include <optional>
#include <string>
#include <string_view>

#include "key_char.h"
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

// ---- Edit box. A key goes to the box's input method first, which may keep it (a dead key, a
// Compose sequence, or a key a server hands back later as a second event), turn it into text it
// commits, or pass it on to the entry's key bindings. The key filter judges the key where it
// comes out of the input method: its committed character, or the key as the bindings get it,
// or as it leaves the entry unhandled. So each key is judged once, in the order the input
// method delivers them, and the keys it keeps are not judged until they make text.

bool IsEnter(guint keyval) {
  return keyval == GDK_Return || keyval == GDK_KP_Enter || keyval == GDK_ISO_Enter;
}

// The box is handed a key press: noted, for the places where it comes out of the input method.
gboolean EditKeyPress(WidgetPeer& peer, GdkEventKey* event) {
  peer.key_press = WidgetPeer::TypedKey{event->time,          event->keyval,
                                        event->state,         event->hardware_keycode,
                                        IsAutoRepeat(*event), TypedBeforeDialogClosed(event->time)};
  return FALSE;
}

// The key press noted for the box, when it is the event being dispatched now.
WidgetPeer::TypedKey* DeliveredKey(WidgetPeer& peer) {
  if (!peer.key_press) return nullptr;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return nullptr;
  const WidgetPeer::TypedKey& key = *peer.key_press;
  const bool same = event->type == GDK_KEY_PRESS && event->key.time == key.time &&
                    event->key.keyval == key.keyval && event->key.state == key.state &&
                    event->key.hardware_keycode == key.keycode;
  gdk_event_free(event);
  return same ? &*peer.key_press : nullptr;
}

// The key filter sees the character of a key that has come out of the input method, once;
// `character` is what the box would take. Returns whether the key goes on to the box.
bool JudgeKey(WidgetPeer& peer, WidgetPeer::TypedKey& key, char& character) {
  if (key.judged) return !key.refused;
  key.judged = true;
  // While a dialog is open the window takes no input: keys typed meanwhile that an input
  // method hands back only now do nothing.
  if (key.stale) {
    key.refused = true;
    return false;
  }
  auto& edit = static_cast<TEdit&>(peer.owner());
  if (edit.OnKeyPress) {
    // Should the filter fail, the key has no effect either.
    key.refused = true;
    edit.OnKeyPress(&edit, character);
    key.refused = character == '\0';
  }
  // A repeat of an Enter held since it answered a dialog is no press in this box.
  if (!key.refused && IsEnter(key.keyval) && !key.repeat) peer.enter_pressed = true;
  return !key.refused;
}

// The same for a key that reaches the entry's key bindings or leaves the entry unhandled.
bool KeyGoesOn(WidgetPeer& peer, WidgetPeer::TypedKey& key) {
  const std::optional<char> character = KeyChar(key.keyval, GdkModifierType(key.state));
  if (!character && !key.stale) {
    key.judged = true;
    return true;
  }
  char filtered = character.value_or('\0');
  return JudgeKey(peer, key, filtered);
}

// Whether `text` is the character of the key `keyval` itself.
bool IsOwnCharacter(guint keyval, std::string_view text) {
  const gunichar unicode = gdk_keyval_to_unicode(keyval);
  if (unicode == 0) return false;
  char own[6];
  const gint length = g_unichar_to_utf8(unicode, own);
  return text == std::string_view(own, static_cast<std::size_t>(length));
}

// Text the input method commits. The commit of a key press's own character is that key, as
// the filter sees it (the keypad's decimal key types "." on every layout). Anything else (what
// a dead key or a Compose sequence made, or a word of another input method) passes the filter
// character by character, as though each were typed. While a dialog of the program is open,
// the window takes no input: what an input method commits meanwhile, or later for keys typed
// meanwhile, goes nowhere.
void EditCommit(WidgetPeer& peer, const char* text) {
  WidgetPeer::TypedKey* key = DeliveredKey(peer);
  if (ModalDialogOpen() || (key != nullptr && key->stale)) return;
  GtkWidget* entry = peer.core();
  auto& edit = static_cast<TEdit&>(peer.owner());
  if (!edit.OnKeyPress) {
    EnterCommitted(entry, text);
    return;
  }
  if (key != nullptr && !key->judged) {
    const std::optional<char> character = KeyChar(key->keyval, GdkModifierType(key->state));
    if (character && IsOwnCharacter(key->keyval, text)) {
      char filtered = *character;
      if (JudgeKey(peer, *key, filtered)) {
        const char own[] = {filtered, '\0'};
        EnterCommitted(entry, own);
      }
      return;
    }
    key->judged = true;  // the key became the text
  }
  for (const char* at = text; *at != '\0'; at = g_utf8_next_char(at)) {
    char character = KeyPressChar(g_utf8_get_char(at));
    edit.OnKeyPress(&edit, character);
    if (character == '\0') continue;
    const std::string taken(at, static_cast<const char*>(g_utf8_next_char(at)));
    EnterCommitted(entry, taken.c_str());
  }
}

// The entry's key bindings act on a key the input method passed on: Backspace, Enter, Ctrl+V,
// Ctrl+C and the like. A key the filter refuses does nothing.
void EditKeyBinding(GClosure* closure, GValue*, guint, const GValue* params, gpointer hint,
                    gpointer) noexcept {
  auto& peer = *static_cast<WidgetPeer*>(closure->data);
  if (CodeChange::Active()) return;
  WidgetPeer::TypedKey* key = DeliveredKey(peer);
  if (key == nullptr) return;
  bool goes_on = false;
  Guarded(&peer.owner(), [&] { goes_on = KeyGoesOn(peer, *key); });
  if (!goes_on) {
    g_signal_stop_emission(g_value_get_object(&params[0]),
                           static_cast<GSignalInvocationHint*>(hint)->signal_id, 0);
  }
}

// A key that the input method passed on and no binding took leaves the entry (Escape, Tab,
// Ctrl+Z): a refused one goes no further.
gboolean EditKeyUnhandled(WidgetPeer& peer, GdkEventKey*) {
  WidgetPeer::TypedKey* key = DeliveredKey(peer);
  return key != nullptr && !KeyGoesOn(peer, *key);
}

// A key release that the input method passed on.
gboolean EditKeyRelease(WidgetPeer& peer, GdkEventKey* event) {
  // Only an Enter whose press reached this box ends its editing: the release of an Enter that
  // answered a dialog arrives here without its press.
  if (!IsEnter(event->keyval) || !peer.enter_pressed) return FALSE;
  peer.enter_pressed = false;
  auto& edit = static_cast<TEdit&>(peer.owner());
  edit.EditingDone();
  edit.SelectAll();
  return FALSE;
}

gboolean EditFocusOut(WidgetPeer& peer, GdkEventFocus*) {
  peer.enter_pressed = false;
  peer.key_press.reset();
  return FALSE;
}

void EditGrabFocus(WidgetPeer& peer) {
  // AutoSelect, read-only boxes included; a click places the caret instead.
  if (CurrentEventType() != GDK_BUTTON_PRESS) static_cast<TEdit&>(peer.owner()).SelectAll();
}

// The entry's signals that its key bindings emit.
constexpr const char* kKeyBindingSignals[] = {
    "activate",         "backspace",       "copy-clipboard",
    "cut-clipboard",    "paste-clipboard", "delete-from-cursor",
    "insert-at-cursor", "move-cursor",     "toggle-overwrite",
};

std::unique_ptr<WidgetPeer> MakeEditPeer() {
  GtkWidget* entry = gtk_entry_new();
  gtk_widget_show(entry);
  auto peer = std::make_unique<WidgetPeer>(entry, entry);
  Signal<EditKeyPress>::Connect(entry, "key-press-event", *peer);
  Signal<EditKeyUnhandled>::Connect(entry, "key-press-event", *peer, true);
  Signal<EditKeyRelease>::Connect(entry, "key-release-event", *peer, true);
  Signal<EditFocusOut>::Connect(entry, "focus-out-event", *peer);
  Signal<EditGrabFocus>::Connect(entry, "grab-focus", *peer, true);
  for (const char* signal : kKeyBindingSignals) {
    GClosure* closure = g_closure_new_simple(sizeof(GClosure), peer.get());
    g_closure_set_marshal(closure, &EditKeyBinding);
    g_signal_connect_closure(entry, signal, closure, FALSE);
  }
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
