// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "widgetset.h"

namespace {

// The program's resources, as it registered them.
std::span<const TResource> program_resources;

// The icon "MAINICON", run-length coded, as LoadApplicationIcon found it.
std::span<const std::uint32_t> application_icon;

// Writes the icon's images into the window's _NET_WM_ICON. The runs are spelt out a piece at a
// time: Xlib takes each 32-bit item as a long.
void WriteIcon(GdkWindow* target) {
  GdkPropMode mode = GDK_PROP_MODE_REPLACE;
  const GdkAtom property = gdk_atom_intern_static_string("_NET_WM_ICON");
  const GdkAtom cardinal = gdk_atom_intern_static_string("CARDINAL");
  std::array<long, 4096> piece;
  std::size_t filled = 0;
  const auto flush = [&] {
    gdk_property_change(target, property, cardinal, 32, mode,
                        reinterpret_cast<const guchar*>(piece.data()), static_cast<gint>(filled));
    mode = GDK_PROP_MODE_APPEND;
    filled = 0;
  };
  const auto put = [&](std::uint32_t item, std::size_t count) {
    while (count > 0) {
      const std::size_t n = std::min(count, piece.size() - filled);
      std::fill_n(piece.begin() + static_cast<std::ptrdiff_t>(filled), n, long{item});
      filled += n;
      count -= n;
      if (filled == piece.size()) flush();
    }
  };
  std::size_t i = 0;
  while (i + 2 <= application_icon.size()) {
    const std::uint32_t width = application_icon[i];
    const std::uint32_t height = application_icon[i + 1];
    put(width, 1);
    put(height, 1);
    i += 2;
    for (std::size_t left = std::size_t{width} * height;
         left > 0 && i + 2 <= application_icon.size(); i += 2) {
      const std::size_t count = std::min<std::size_t>(application_icon[i], left);
      put(application_icon[i + 1], count);
      left -= count;
    }
  }
  if (filled > 0) flush();
}

void ShowIcon(GtkWidget* window, gpointer) noexcept {
  if (application_icon.empty()) return;
  WriteIcon(gtk_widget_get_window(window));
}

}  // namespace

void RegisterProgramResources(std::span<const TResource> resources) {
  program_resources = resources;
}

void LoadApplicationIcon() {
  const TResource* icon = nullptr;
  for (const TResource& resource : program_resources) {
    if (resource.name == "MAINICON") icon = &resource;
  }
  if (icon == nullptr) throw EResNotFound("Resource MAINICON not found");
  // The pixels are linked in decoded: no image loader runs at start-up.
  application_icon = icon->data;
}

void UseApplicationIcon(GtkWidget* window) {
  g_signal_connect_after(window, "realize", G_CALLBACK(&ShowIcon), nullptr);
}
