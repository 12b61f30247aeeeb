// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Rgb {
  double r, g, b;  // 0 to 1
};
struct Hsl {
  double h, s, l;  // hue in sixths of the circle (0 to 6), saturation and lightness 0 to 1
};

Rgb ToRgb(TColor color) {
  return {static_cast<double>(color & 0xFF) / 255, static_cast<double>((color >> 8) & 0xFF) / 255,
          static_cast<double>((color >> 16) & 0xFF) / 255};
}

TColor ToColor(const Rgb& rgb) {
  const auto channel = [](double v) {
    return static_cast<TColor>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return channel(rgb.r) | channel(rgb.g) << 8 | channel(rgb.b) << 16;
}

double Luminance(TColor color) {
  const Rgb rgb = ToRgb(color);
  const auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.r) + 0.7152 * linear(rgb.g) + 0.0722 * linear(rgb.b);
}

double Contrast(double luminance_a, double luminance_b) {
  const auto [dark, light] = std::minmax(luminance_a, luminance_b);
  return (light + 0.05) / (dark + 0.05);
}

Hsl ToHsl(const Rgb& rgb) {
  const double high = std::max({rgb.r, rgb.g, rgb.b});
  const double low = std::min({rgb.r, rgb.g, rgb.b});
  const double l = (high + low) / 2;
  const double chroma = high - low;
  if (chroma == 0) return {0, 0, l};
  const double s = chroma / (1 - std::abs(2 * l - 1));
  double h = 0;
  if (high == rgb.r) {
    h = std::fmod((rgb.g - rgb.b) / chroma + 6, 6);
  } else if (high == rgb.g) {
    h = (rgb.b - rgb.r) / chroma + 2;
  } else {
    h = (rgb.r - rgb.g) / chroma + 4;
  }
  return {h, s, l};
}

Rgb ToRgb(const Hsl& hsl) {
  const double chroma = (1 - std::abs(2 * hsl.l - 1)) * hsl.s;
  const double x = chroma * (1 - std::abs(std::fmod(hsl.h, 2) - 1));
  const double m = hsl.l - chroma / 2;
  Rgb rgb{};
  switch (static_cast<int>(hsl.h) % 6) {
    case 0:
      rgb = {chroma, x, 0};
      break;
    case 1:
      rgb = {x, chroma, 0};
      break;
    case 2:
      rgb = {0, chroma, x};
      break;
    case 3:
      rgb = {0, x, chroma};
      break;
    case 4:
      rgb = {x, 0, chroma};
      break;
    default:
      rgb = {chroma, 0, x};
      break;
  }
  return {rgb.r + m, rgb.g + m, rgb.b + m};
}

// The lightness nearest to `from`, towards `to`, at which the colour of `hsl`'s hue reaches
// `minimum` against a background of luminance `background`; none if even `to` does not.
// Luminance grows with lightness, so the contrast does too on each side of the background.
std::optional<double> Reach(const Hsl& hsl, double to, double background, double minimum) {
  const auto reaches = [&](double l) {
    return Contrast(Luminance(ToColor(ToRgb(Hsl{hsl.h, hsl.s, l}))), background) >= minimum;
  };
  if (!reaches(to)) return std::nullopt;
  double far = to;
  double near = hsl.l;
  // Halving 24 times leaves a step far below one level of an 8-bit channel.
  for (int i = 0; i < 24; ++i) {
    const double middle = (near + far) / 2;
    (reaches(middle) ? far : near) = middle;
  }
  return far;
}

}  // namespace

double ContrastRatio(TColor a, TColor b) { return Contrast(Luminance(a), Luminance(b)); }

TColor LegibleColor(TColor text, TColor background, double minimum) {
  const double base = Luminance(background);
  if (Contrast(Luminance(text), base) >= minimum) return text;
  const Hsl hsl = ToHsl(ToRgb(text));
  const std::optional<double> lighter = Reach(hsl, 1, base, minimum);
  const std::optional<double> darker = Reach(hsl, 0, base, minimum);
  if (!lighter && !darker) {
    return Contrast(1, base) >= Contrast(0, base) ? TColor{0xFFFFFF} : TColor{0};
  }
  double l = 0;
  if (lighter && darker) {
    l = *lighter - hsl.l <= hsl.l - *darker ? *lighter : *darker;
  } else {
    l = lighter ? *lighter : *darker;
  }
  return ToColor(ToRgb(Hsl{hsl.h, hsl.s, l}));
}
