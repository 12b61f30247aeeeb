// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <bitset>

std::optional<char> KeyChar(guint keyval, GdkModifierType state) {
  switch (keyval) {
    case GDK_Tab:
    case GDK_KP_Tab:
    case GDK_ISO_Left_Tab:
    case GDK_Delete:
    case GDK_KP_Delete:
      return std::nullopt;
    case GDK_BackSpace:
      return '\b';
    case GDK_Return:
    case GDK_KP_Enter:
    case GDK_ISO_Enter:
      return '\r';
    case GDK_Escape:
      return '\x1b';
    default:
      break;
  }
  const guint32 unicode = gdk_keyval_to_unicode(keyval);
  if (unicode == 0) return std::nullopt;
  if ((state & GDK_CONTROL_MASK) != 0) {
    // Ctrl with a letter gives the letter's control code; Ctrl with anything else no character.
    if (unicode >= 'a' && unicode <= 'z') return static_cast<char>(unicode - 'a' + 1);
    if (unicode >= 'A' && unicode <= 'Z') return static_cast<char>(unicode - 'A' + 1);
    return std::nullopt;
  }
  if (unicode > 0x7F) return '?';
  return static_cast<char>(unicode);
}

namespace {

// By hardware key code: held down now, and whether the latest press of it was a repeat.
std::bitset<256> held;
std::bitset<256> repeated;

gint NoteKey(GtkWidget*, GdkEventKey* event, gpointer) noexcept {
  const std::size_t code = event->hardware_keycode % held.size();
  if (event->type == GDK_KEY_PRESS) {
    repeated[code] = held[code];
    held[code] = true;
  } else {
    held[code] = false;
  }
  return FALSE;
}

}  // namespace

void WatchHeldKeys() { gtk_key_snooper_install(&NoteKey, nullptr); }

bool IsAutoRepeat(const GdkEventKey& press) {
  return repeated[press.hardware_keycode % repeated.size()];
}

void ForgetHeldKeys() { held.reset(); }
