// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the platform: what a form has a screen reader say.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

class TForm;
class WidgetPeer;

// How a screen reader hears an announcement. Orca 43 does not listen for ATK's announcement
// signal; Orca 43 and 48 speak an object's description as part of the object when it gets the
// focus, and the new description of the focused object when that changes. So an announcement
// made while the focus moves is added to the description of the control that takes the focus,
// and one made where the focus stays becomes the focused control's description once the event
// is done. A control gets its own description (its tooltip) back once the focus has left it,
// when a screen reader no longer speaks a change of it.
struct FormAnnouncer {
  explicit FormAnnouncer(TForm& owner) : form(owner) {}
  FormAnnouncer(const FormAnnouncer&) = delete;
  FormAnnouncer& operator=(const FormAnnouncer&) = delete;
  ~FormAnnouncer();

  // The announcer of the form that `peer` belongs to, or null.
  static FormAnnouncer* Of(WidgetPeer& peer);

  // Called only while an accessibility implementation is loaded.
  void Add(std::string_view text);

  // The focus is moving to `target`: what was announced meanwhile goes with it.
  void GoWithFocus(GtkWidget* target);

  static gboolean SayWhereTheFocusIs(gpointer data) noexcept;

  // Orca speaks the new description at once when `widget` has the focus, else with the
  // control when it gets the focus.
  void Hold(GtkWidget* widget, const std::string& text);

  // The window loses the keyboard, to a dialog say, while the focus still is in it: when the
  // focus comes back, an announcement is not heard again. An empty description is not spoken.
  void Silence();

  // The focus has moved to `focus`: the controls it left get their own descriptions back.
  void Release(GtkWidget* focus);

  static void SetDescription(GtkWidget* widget, const char* text);

  TForm& form;
  std::vector<GtkWidget*> holders;  // widgets whose description carries an announcement
  std::string pending;              // announced during the event being handled
  guint idle = 0;
};
