// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcer.h"

#include <algorithm>

#include "forms.h"
#include "widgetset.h"

FormAnnouncer::~FormAnnouncer() {
  if (idle != 0) g_source_remove(idle);
}

FormAnnouncer* FormAnnouncer::Of(WidgetPeer& peer) {
  return static_cast<TForm&>(peer.owner()).announcer_.get();
}

void FormAnnouncer::Add(std::string_view text) {
  if (!pending.empty()) pending += ". ";
  pending += text;
  if (idle == 0) idle = g_idle_add(&SayWhereTheFocusIs, this);
}

void FormAnnouncer::GoWithFocus(GtkWidget* target) {
  if (pending.empty()) return;
  g_source_remove(idle);
  idle = 0;
  gchar* own = gtk_widget_get_tooltip_text(target);
  Hold(target, own != nullptr ? std::string(own) + ". " + pending : pending);
  g_free(own);
  pending.clear();
}

gboolean FormAnnouncer::SayWhereTheFocusIs(gpointer data) noexcept {
  auto& self = *static_cast<FormAnnouncer*>(data);
  self.idle = 0;
  if (self.pending.empty()) return FALSE;
  if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self.form.Peer().outer()))) {
    self.Hold(focus, self.pending);
  }
  self.pending.clear();
  return FALSE;
}

void FormAnnouncer::Hold(GtkWidget* widget, const std::string& text) {
  SetDescription(widget, text.c_str());
  if (std::ranges::find(holders, widget) == holders.end()) holders.push_back(widget);
}

void FormAnnouncer::Silence() {
  for (GtkWidget* widget : holders) SetDescription(widget, "");
}

void FormAnnouncer::Release(GtkWidget* focus) {
  // Tab past the last control first leaves the window without a focus, for a moment.
  if (focus == nullptr) return;
  std::erase_if(holders, [focus](GtkWidget* widget) {
    if (widget == focus) return false;
    // Its own description set again, rather than none: asked for a description it does not
    // have, gail returns a copy of the tooltip that nobody frees.
    gchar* own = gtk_widget_get_tooltip_text(widget);
    SetDescription(widget, own);
    g_free(own);
    return true;
  });
}

void FormAnnouncer::SetDescription(GtkWidget* widget, const char* text) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  // Straight to the object: atk_object_set_description reports no change of a first
  // description.
  ATK_OBJECT_GET_CLASS(accessible)->set_description(accessible, text);
  g_object_notify(G_OBJECT(accessible), "accessible-description");
}
