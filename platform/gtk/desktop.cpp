// SPDX-License-Identifier: GPL-3.0-or-later
// The form and the desktop it is shown on: the theme, the default font, the resolution, the
// work area beside the panels and the window manager's frame. The form fits itself to them when
// it is shown and again whenever one of them changes.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fitting.h"
#include "forms.h"
#include "widgetset.h"

namespace {

// A font of fewer pixels than this is too small to read; a layout shrunk to fit a small work
// area keeps its texts at least this large.
constexpr double kSmallestFontPixels = 11;

// The values of a CARDINAL property of format 32, or none.
std::vector<long> CardinalProperty(GdkWindow* window, const char* name) {
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  std::vector<long> values;
  // The length asked for counts bytes (four for each item, the work areas of 256 desktops at
  // most); the one returned counts the longs Xlib gives format 32 items in.
  if (gdk_property_get(window, gdk_atom_intern(name, FALSE),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4 * 256, FALSE, &type,
                       &format, &length, &data)) {
    if (format == 32) {
      const std::span items(reinterpret_cast<const long*>(data),
                            static_cast<std::size_t>(length) / sizeof(long));
      values.assign(items.begin(), items.end());
    }
    g_free(data);
  }
  return values;
}

// The work area of the monitor that holds the point: the part of the monitor that the window
// manager leaves for windows beside its panels on the current desktop, or the whole monitor
// when it does not say.
TRect WorkArea(int x, int y) {
  GdkScreen* screen = gdk_screen_get_default();
  GdkRectangle area{};
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, x, y), &area);
  GdkWindow* root = gdk_screen_get_root_window(screen);
  // Four values for each desktop: x, y, width and height.
  const std::vector<long> work = CardinalProperty(root, "_NET_WORKAREA");
  const std::vector<long> current = CardinalProperty(root, "_NET_CURRENT_DESKTOP");
  const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  if (work.size() >= 4 * (desktop + 1)) {
    const long* values = work.data() + 4 * desktop;
    const GdkRectangle part{static_cast<int>(values[0]), static_cast<int>(values[1]),
                            static_cast<int>(values[2]), static_cast<int>(values[3])};
    GdkRectangle shared{};
    if (gdk_rectangle_intersect(&area, &part, &shared)) area = shared;
  }
  return {area.x, area.y, area.width, area.height};
}

// The window manager's frame around `window`: as the window manager announces it, or as the
// frame stands once the window is on the screen; none before either is known.
TFrameExtents FrameExtents(GtkWidget* window) {
  GdkWindow* own = gtk_widget_get_window(window);
  if (own == nullptr) return {};
  const std::vector<long> extents = CardinalProperty(own, "_NET_FRAME_EXTENTS");
  if (extents.size() >= 4) {
    return {static_cast<int>(extents[0]), static_cast<int>(extents[1]),
            static_cast<int>(extents[2]), static_cast<int>(extents[3])};
  }
  if (!gtk_widget_get_mapped(window)) return {};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(own, &frame);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(own, &x, &y);
  GtkAllocation client{};
  gtk_widget_get_allocation(window, &client);
  return {x - frame.x, frame.x + frame.width - x - client.width, y - frame.y,
          frame.y + frame.height - y - client.height};
}

// The share of its size the default font may shrink to before it is too small to read.
double SmallestFontFactor() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  PangoFontDescription* font = pango_font_description_from_string(name != nullptr ? name : "");
  g_free(name);
  double pixels = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
  if (!pango_font_description_get_size_is_absolute(font)) {
    const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    pixels *= (dpi > 0 ? dpi : 96) / 72;
  }
  pango_font_description_free(font);
  return pixels > 0 ? std::min(1.0, kSmallestFontPixels / pixels) : 1;
}

}  // namespace

void TForm::FitToDesktop() {
  GtkWidget* window = Peer().outer();
  BindBoxColours();

  // The limit the work area sets at the window's place, with its frame.
  frame_ = FrameExtents(window);
  int x = Left();
  int y = Top();
  if (gtk_widget_get_mapped(window)) gtk_window_get_position(GTK_WINDOW(window), &x, &y);
  const TRect area = WorkArea(x, y);
  const double limit = ScaleLimit({client_width_, client_height_}, area, frame_);

  std::vector<TWinControl*> parents;
  const auto parent_index = [&](TWinControl* parent) {
    const auto found = std::ranges::find(parents, parent);
    if (found != parents.end()) return static_cast<int>(found - parents.begin());
    parents.push_back(parent);
    return static_cast<int>(parents.size() - 1);
  };
  const auto apply_font = [&](double factor) {
    for (const auto& component : components_) component->ApplyFontFactor(factor);
  };
  const TFit fit = FitLayout(limit, SmallestFontFactor(), [&](double font) {
    apply_font(font);
    std::vector<TFitControl> controls;
    controls.reserve(components_.size());
    for (const auto& component : components_) {
      controls.push_back(component->Fitting(parent_index(component->Parent())));
    }
    return NeededScale(controls);
  });
  apply_font(fit.Font);
  if (fit.Scale != scale_) {
    ApplyScale(fit.Scale);
    for (const auto& component : components_) component->ApplyScale(fit.Scale);
  } else {
    // The same scale in a new look or font: a control that keeps its right edge where designed
    // may have a new width.
    for (const auto& component : components_) {
      if (component->auto_width_ && component->bidi_mode_ == bdRightToLeft) component->Place();
    }
  }

  gtk_widget_ensure_style(window);
  // Labels have no window of their own: they are drawn on the form's background.
  const TColor surface = ToColor(gtk_widget_get_style(window)->bg[GTK_STATE_NORMAL]);
  for (const auto& component : components_) component->MakeLegible(surface);
}

void TForm::BindBoxColours() {
  // A theme's engine may draw an edit box's background from an image and never use its colour.
  // A style of our own for each coloured box, bound to it by its name at the highest priority,
  // gives it the colour and GTK's own drawing, which paints it; the theme's sizes stay. One
  // parse for all of them: each parse sets up a scanner of its own. A new theme drops the
  // styles parsed before it, so they are parsed again when a box has lost its colour.
  std::string styles;
  std::vector<GtkWidget*> coloured;
  bool lost = false;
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
    gtk_widget_ensure_style(widget);
    lost = lost || ToColor(gtk_widget_get_style(widget)->base[GTK_STATE_NORMAL]) != color;
  }
  if (!lost) return;
  gtk_rc_parse_string(styles.c_str());
  for (GtkWidget* widget : coloured) gtk_widget_reset_rc_styles(widget);
}

void TForm::ApplyScale(double scale) {
  scale_ = scale;
  gtk_widget_set_size_request(Peer().outer(), Scaled(client_width_), Scaled(client_height_));
  SetClientSize(client_width_, client_height_);
}

void TForm::PlaceOnDesktop() {
  GtkWidget* window = Peer().outer();
  TPoint wanted{Left(), Top()};
  if (gtk_widget_get_mapped(window)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
    wanted = {frame.x, frame.y};
  }
  const TSize size{Scaled(client_width_) + frame_.Left + frame_.Right,
                   Scaled(client_height_) + frame_.Top + frame_.Bottom};
  const TPoint place = PlaceInside(wanted, size, WorkArea(wanted.X, wanted.Y));
  // Where it stands, or was asked to go before it was mapped, it stays.
  if (place == (gtk_widget_get_mapped(window) ? wanted : placed_)) return;
  gtk_window_move(GTK_WINDOW(window), place.X, place.Y);
  placed_ = place;
}

// The theme, the font or the resolution changed (GTK has given every widget its new style), or
// the window manager told the size of the frame: the form fits itself again once GTK is done,
// before it lays out the window and draws it.
struct FormDesktop {
  static void StyleSet(WidgetPeer& peer, GtkStyle*) {
    RefitSoon(static_cast<TForm&>(peer.owner()));
  }

  // Only a frame that takes the window past the work area makes it fit again.
  static gboolean PropertyNotify(WidgetPeer& peer, GdkEventProperty* event) {
    if (event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) return FALSE;
    auto& form = static_cast<TForm&>(peer.owner());
    GtkWidget* window = peer.outer();
    const TFrameExtents frame = FrameExtents(window);
    if (frame == form.frame_) return FALSE;
    form.frame_ = frame;
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    const TSize size{form.Scaled(form.client_width_) + frame.Left + frame.Right,
                     form.Scaled(form.client_height_) + frame.Top + frame.Bottom};
    const TRect area = WorkArea(x, y);
    if (size.Width > area.Width || size.Height > area.Height) {
      RefitSoon(form);
    } else {
      form.PlaceOnDesktop();
    }
    return FALSE;
  }

  static void RefitSoon(TForm& form) {
    if (form.refit_ == 0) {
      form.refit_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &Refit, &form, nullptr);
    }
  }

  static gboolean Refit(gpointer data) noexcept {
    auto& form = *static_cast<TForm*>(data);
    form.refit_ = 0;
    Guarded(&form, [&form] {
      form.FitToDesktop();
      form.PlaceOnDesktop();
    });
    return FALSE;
  }
};

void TForm::WatchDesktop() {
  GtkWidget* window = Peer().outer();
  gtk_widget_add_events(window, GDK_PROPERTY_CHANGE_MASK);
  Signal<&FormDesktop::StyleSet>::Connect(window, "style-set", Peer());
  Signal<&FormDesktop::PropertyNotify>::Connect(window, "property-notify-event", Peer());
}
