// SPDX-License-Identifier: GPL-3.0-or-later
// The resources linked into the program, found by name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sysutils.h"

// A resource linked into the program, found by name. An icon holds one image for each size, each
// as window managers read it from a window's _NET_WM_ICON, but with its pixels run-length coded:
// the width, the height, then runs of pixels, each a count and the pixel (alpha, red, green and
// blue from the top byte down), row after row from the top until the image is full.
struct TResource {
  std::string_view name;
  std::span<const std::uint32_t> data;
};
// Makes `resources` the program's resources, found by name from then on. A program links its
// table in and registers it before it starts; one that registers none has no resources. The
// application icon is the icon "MAINICON".
void RegisterProgramResources(std::span<const TResource> resources);

// A resource, a form's layout description among them, that the program does not have.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};
