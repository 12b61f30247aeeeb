# SPDX-License-Identifier: GPL-3.0-or-later
"""The look of a desktop: what its settings daemon announces to GTK programs, and what each GTK 2
theme draws, read from its own gtkrc."""

import os
import re

SCREEN = (1920, 1080)


class Look:
    """What a desktop's settings daemon announces to GTK programs: the theme (`Net/ThemeName`;
    None for GTK 2's built-in default), the resolution in dots per inch (`Xft/DPI`, and the X
    screen's own resolution to match, as an X server reports it from the monitor's size) and
    the default font (`Gtk/FontName`, None for GTK's default), on a screen of `screen` pixels.

    The bare look (no theme, font or resolution announced, no settings daemon) is the desktop
    every window test ran on before: GTK 2's defaults at 96 dpi.
    """

    def __init__(self, theme=None, dpi=None, font=None, screen=SCREEN):
        self.theme, self.dpi, self.font, self.screen = theme, dpi, font, screen

    @property
    def settings(self):
        """The xsettingsd configuration that announces this look, or "" for the bare one."""
        lines = []
        if self.theme:
            lines.append(f'Net/ThemeName "{self.theme}"')
        if self.dpi:
            lines.append(f"Xft/DPI {self.dpi * 1024}")
        if self.font:
            lines.append(f'Gtk/FontName "{self.font}"')
        return "".join(line + "\n" for line in lines)

    def __str__(self):
        parts = [self.theme or "default theme", f"{self.dpi or 96} dpi"]
        if self.font:
            parts.append(self.font)
        if self.screen != SCREEN:
            parts.append("%dx%d" % self.screen)
        return ", ".join(parts)


THEMES_DIR = "/usr/share/themes"


def _theme_rc(path):
    """A gtkrc file with the files it includes in their places, comment lines left out."""
    lines = []
    with open(path, encoding="utf-8", errors="replace") as rc:
        for line in rc:
            if line.lstrip().startswith("#"):
                continue
            included = re.match(r'\s*include\s+"([^"]+)"', line)
            if included:
                lines.append(_theme_rc(os.path.join(os.path.dirname(path), included.group(1))))
            else:
                lines.append(line)
    return "".join(lines)


def _rgb(text):
    """A GTK colour ("#rrggbb", "#rgb" or an X11 name) as 8-bit RGB."""
    import gi  # noqa: PLC0415 - only the tests that look at colours need Gdk
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk  # noqa: PLC0415

    colour = Gdk.RGBA()
    if not colour.parse(text):
        raise ValueError(f"not a colour: {text!r}")
    return tuple(round(v * 255) for v in (colour.red, colour.green, colour.blue))


def _read_theme(theme):
    """What shows that a GTK 2 theme really loaded, read from its gtkrc: the engines it names,
    one of which GTK loads into the program (a missing one makes GTK fall back to its own drawing
    with a warning that is easy to miss), and the background it gives the window, which only its
    gtkrc sets; with the colour it gives text boxes, for the tests that look at them. Each colour
    is the theme's colour scheme's (bg_color, base_color) or else its first NORMAL colour of that
    kind. None is GTK 2's built-in style, which no gtkrc states: no engine, the background
    #dcdad5 and white text boxes of GTK's own default style."""
    if theme is None:
        return {"engines": (), "background": (220, 218, 213), "text box": (255, 255, 255)}
    rc = _theme_rc(os.path.join(THEMES_DIR, theme, "gtk-2.0", "gtkrc"))
    scheme = {}
    for found in re.finditer(r'gtk[-_]color[-_]scheme\s*=\s*"([^"]*)"', rc):
        for entry in found.group(1).split("\\n"):
            key, _, value = entry.partition(":")
            scheme.setdefault(key.strip(), value.strip())

    def colour(scheme_name, kind):
        if scheme_name in scheme:
            return _rgb(scheme[scheme_name])
        found = re.search(kind + r'\[NORMAL\]\s*=\s*"([^"]+)"', rc)
        return _rgb(found.group(1))

    return {"engines": tuple(sorted({f"lib{name}.so"
                                     for name in re.findall(r'engine\s+"(\w+)"', rc)})),
            "background": colour("bg_color", "bg"), "text box": colour("base_color", "base")}


class _Themes(dict):
    """Each theme's facts (see _read_theme), by its name, read when first asked for."""

    def __missing__(self, theme):
        self[theme] = _read_theme(theme)
        return self[theme]


THEMES = _Themes()
