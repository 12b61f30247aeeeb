// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the platform: which character a key press delivers to OnKeyPress.
#pragma once

#include <gdk/gdk.h>

#include <optional>

// The character for a key with `keyval` pressed with the modifiers `state`, or nothing for the
// keys that move the focus or produce no character. Printable ASCII and keypad characters come
// as themselves, Backspace as 8, Enter as 13, Escape as 27, Ctrl with a letter as its control
// code 1 to 26, any other character as "?".
std::optional<char> KeyChar(guint keyval, GdkModifierType state);

// X repeats a held key as further presses without a release in between (GDK asks for
// detectable autorepeat). Watching every key event of the program tells these repeats from a
// press that began in the window receiving it.
void WatchHeldKeys();
// Whether `press` repeats a key that was already held down, perhaps while another of the
// program's windows had the keyboard.
bool IsAutoRepeat(const GdkEventKey& press);
// The program's window lost the keyboard: the releases of keys held now go elsewhere.
void ForgetHeldKeys();
