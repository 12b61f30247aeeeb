#include "keys.h"

#include <gdk/gdkkeysyms.h>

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
