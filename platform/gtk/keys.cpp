// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <array>
#include <bitset>

#include "key_char.h"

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
    case GDK_KP_Decimal:
    case GDK_KP_Separator:
      return '.';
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
  return KeyPressChar(unicode);
}

namespace {

// By hardware key code: held down now, and the time of the press that began the hold.
std::bitset<256> held;
std::array<guint32, 256> held_since{};

gint NoteKey(GtkWidget*, GdkEventKey* event, gpointer) noexcept {
  const std::size_t code = event->hardware_keycode % held.size();
  if (event->type == GDK_KEY_PRESS) {
    if (!held[code]) held_since[code] = event->time;
    held[code] = true;
  } else {
    held[code] = false;
  }
  return FALSE;
}

}  // namespace

void WatchHeldKeys() { gtk_key_snooper_install(&NoteKey, nullptr); }

bool IsAutoRepeat(const GdkEventKey& press) {
  // An input method may hand a key back as a second press with the first one's time, even
  // while the key is still down: that is the same press again. A repeat has a time of its own.
  const std::size_t code = press.hardware_keycode % held.size();
  return held[code] && press.time != held_since[code];
}

void ForgetHeldKeys() { held.reset(); }

namespace {

// An entry whose commits go to a receiver, and once its input method has first committed, that
// input method and the entry's own handler of the commits, kept blocked. The targets form a
// list that lives as long as their entries: the widgets may be destroyed when the program ends,
// after any container of ours would be.
struct CommitTarget {
  GtkWidget* entry;
  CommitReceiver receive;
  gpointer data;
  CommitTarget* next;
  GtkIMContext* input_method = nullptr;
  gulong entry_handler = 0;
};

constexpr const char* kCommitTargetKey = "tarvel-commit-target";
CommitTarget* commit_targets = nullptr;
// While EnterCommitted hands a commit to the entry's own handler.
bool entering = false;

guint CommitSignal() {
  static const guint id = g_signal_lookup("commit", GTK_TYPE_IM_CONTEXT);
  return id;
}

// The entry keeps its input method to itself. Its handler of the commits, connected with the
// entry as its data, tells which input method is the entry's the first time it commits.
CommitTarget* TargetOf(GtkIMContext* input_method) {
  for (CommitTarget* target = commit_targets; target != nullptr; target = target->next) {
    if (target->input_method == input_method) return target;
  }
  for (CommitTarget* target = commit_targets; target != nullptr; target = target->next) {
    if (target->input_method != nullptr) continue;
    const gulong handler = g_signal_handler_find(
        input_method, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), CommitSignal(), 0,
        nullptr, nullptr, target->entry);
    if (handler != 0) {
      target->input_method = input_method;
      target->entry_handler = handler;
      g_signal_handler_block(input_method, handler);
      return target;
    }
  }
  return nullptr;
}

// Runs at every commit of any input method, before its handlers: a commit to one of the
// receiving entries goes to its receiver, and the entry's own handler, blocked, skips it.
gboolean InterceptCommit(GSignalInvocationHint*, guint, const GValue* params, gpointer) noexcept {
  if (entering) return TRUE;
  auto* input_method = GTK_IM_CONTEXT(g_value_get_object(&params[0]));
  if (CommitTarget* target = TargetOf(input_method)) {
    target->receive(target->entry, g_value_get_string(&params[1]), target->data);
  }
  return TRUE;
}

void ForgetCommitTarget(GtkWidget*, gpointer data) noexcept {
  auto* target = static_cast<CommitTarget*>(data);
  for (CommitTarget** link = &commit_targets; *link != nullptr; link = &(*link)->next) {
    if (*link == target) {
      *link = target->next;
      break;
    }
  }
  delete target;
}

}  // namespace

void ReceiveCommits(GtkWidget* entry, CommitReceiver receive, gpointer data) {
  static const gulong hook =
      g_signal_add_emission_hook(CommitSignal(), 0, &InterceptCommit, nullptr, nullptr);
  static_cast<void>(hook);
  commit_targets = new CommitTarget{entry, receive, data, commit_targets};
  g_object_set_data(G_OBJECT(entry), kCommitTargetKey, commit_targets);
  g_signal_connect(entry, "destroy", G_CALLBACK(&ForgetCommitTarget), commit_targets);
}

void EnterCommitted(GtkWidget* entry, const char* text) {
  const auto* target =
      static_cast<const CommitTarget*>(g_object_get_data(G_OBJECT(entry), kCommitTargetKey));
  if (target == nullptr || target->input_method == nullptr) return;
  entering = true;
  g_signal_handler_unblock(target->input_method, target->entry_handler);
  g_signal_emit(target->input_method, CommitSignal(), 0, text);
  g_signal_handler_block(target->input_method, target->entry_handler);
  entering = false;
}
