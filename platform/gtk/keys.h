// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the platform: which character a key press delivers to OnKeyPress.
#pragma once

#include <gtk/gtk.h>

#include <optional>

// The character for a key with `keyval` pressed with the modifiers `state`, or nothing for the
// keys that move the focus or produce no character. Printable ASCII and keypad characters come
// as themselves, the keypad's decimal key as the decimal separator "." whatever the keyboard
// layout puts on it, Backspace as 8, Enter as 13, Escape as 27, Ctrl with a letter as its
// control code 1 to 26, any other character as "?".
std::optional<char> KeyChar(guint keyval, GdkModifierType state);

// Input methods put text into an entry through a commit: a plain key commits its character,
// a dead key or a Compose sequence commits what the keys made together, other input methods
// whole words. Each commit to `entry` goes to `receive` instead, which passes on what the entry
// is to take with EnterCommitted.
using CommitReceiver = void (*)(gpointer entry, const char* text, gpointer data);
void ReceiveCommits(GtkWidget* entry, CommitReceiver receive, gpointer data);
// Enters `text` into an entry that ReceiveCommits gave a commit of, the way the entry takes a
// commit: over the selection, else at the caret.
void EnterCommitted(GtkWidget* entry, const char* text);

// X repeats a held key as further presses without a release in between (GDK asks for
// detectable autorepeat). Watching every key event of the program tells these repeats from a
// press that began in the window receiving it.
void WatchHeldKeys();
// Whether `press` repeats a key that was already held down, perhaps while another of the
// program's windows had the keyboard; a press that an input method hands back is none.
bool IsAutoRepeat(const GdkEventKey& press);
// The program's window lost the keyboard: the releases of keys held now go elsewhere.
void ForgetHeldKeys();
