// SPDX-License-Identifier: GPL-3.0-or-later
#include "comctrls.h"

#include "widgetset.h"

namespace {
std::unique_ptr<WidgetPeer> MakeStatusBarPeer() {
  GtkWidget* bar = gtk_statusbar_new();
  gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(bar), FALSE);
  gtk_widget_show(bar);
  // One widget serves as both outer and core, so the peer's destructor disconnects its signal
  // handlers only once.
  return std::make_unique<WidgetPeer>(bar, bar);
}
}  // namespace

TStatusBar::TStatusBar() : TControl(MakeStatusBarPeer()) {}
