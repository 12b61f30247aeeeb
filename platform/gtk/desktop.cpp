// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "forms.h"
#include "widgetset.h"

namespace {

// The work area of the monitor that holds the point: what the window manager leaves for windows
// beside its panels, or the whole monitor when it does not say.
GdkRectangle WorkArea(int x, int y) {
  GdkScreen* screen = gdk_screen_get_default();
  GdkRectangle area{};
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, x, y), &area);
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(
          gdk_screen_get_root_window(screen), gdk_atom_intern_static_string("_NET_WORKAREA"),
          gdk_atom_intern_static_string("CARDINAL"), 0, 4, FALSE, &type, &format, &length, &data)) {
    // Format 32 comes as longs: x, y, width and height of the first desktop's work area.
    if (format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
      const long* values = reinterpret_cast<const long*>(data);
      const GdkRectangle work{static_cast<int>(values[0]), static_cast<int>(values[1]),
                              static_cast<int>(values[2]), static_cast<int>(values[3])};
      gdk_rectangle_intersect(&area, &work, &area);
    }
    g_free(data);
  }
  return area;
}

}  // namespace

void TForm::FitToDesktop() {
  // A theme's engine may draw an edit box's background from an image and never use its colour.
  // A style of our own for each coloured box, bound to it by its name at the highest priority,
  // gives it the colour and GTK's own drawing, which paints it; the theme's sizes stay. One
  // parse for all of them: each parse sets up a scanner of its own.
  std::string styles;
  std::vector<GtkWidget*> coloured;
  for (const auto& component : components_) {
    GtkWidget* widget = component->Peer().core();
    if (!GTK_IS_ENTRY(widget) || component->color_ == clDefault) continue;
    const TColor color = component->color_;
    char rgb[7];
    std::snprintf(rgb, sizeof rgb, "%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    const std::string style = std::string("tarvel-base-") + rgb;
    styles += "style \"" + style + "\" { base[NORMAL] = \"#" + rgb + "\" engine \"\" {} }\n";
    styles += std::string("widget \"*.") + gtk_widget_get_name(widget) + "\" style : highest \"" +
              style + "\"\n";
    coloured.push_back(widget);
  }
  if (!coloured.empty()) {
    gtk_rc_parse_string(styles.c_str());
    for (GtkWidget* widget : coloured) gtk_widget_reset_rc_styles(widget);
  }

  double scale = 1;
  for (const auto& component : components_) scale = std::max(scale, component->Overflow());
  if (scale > 1) {
    // As large as the texts need, but never past the work area of the screen.
    const GdkRectangle area = WorkArea(Left(), Top());
    scale = std::max(1.0, std::min({scale, static_cast<double>(area.width) / client_width_,
                                    static_cast<double>(area.height) / client_height_}));
    ApplyScale(scale);
    for (const auto& component : components_) component->ApplyScale(scale);
  }
  GtkWidget* window = Peer().outer();
  gtk_widget_ensure_style(window);
  // Labels have no window of their own: they are drawn on the form's background.
  const TColor surface = ToColor(gtk_widget_get_style(window)->bg[GTK_STATE_NORMAL]);
  for (const auto& component : components_) component->MakeLegible(surface);
}

void TForm::ApplyScale(double scale) {
  scale_ = scale;
  gtk_widget_set_size_request(Peer().outer(), Scaled(client_width_), Scaled(client_height_));
  SetClientSize(client_width_, client_height_);
}

void TForm::PlaceOnDesktop() {
  int left = Left();
  int top = Top();
  if (scale_ != 1) {
    // A grown window that would run past the work area from the requested position is moved
    // back into it.
    const GdkRectangle area = WorkArea(left, top);
    left = std::max(area.x, std::min(left, area.x + area.width - Scaled(client_width_)));
    top = std::max(area.y, std::min(top, area.y + area.height - Scaled(client_height_)));
  }
  gtk_window_move(GTK_WINDOW(Peer().outer()), left, top);
}
