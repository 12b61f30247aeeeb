# SPDX-License-Identifier: GPL-3.0-or-later
"""The X side of the desktop: window properties and geometry, selection owners, pictures of
windows, and a panel window made through Xlib."""

import ctypes
import os
import re
import subprocess

from harness.waiting import GuiError, run


def xprop(window, prop):
    """The value of one X property of a window as xprop prints it after '=' or ':'."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    out = run(["xprop", *where, prop], check=False).strip()
    if "not found" in out or "no such atom" in out or not out:
        return None
    return re.split(r"\s*[=:]\s*", out, maxsplit=1)[1] if re.search(r"[=:]", out) else out


def window_geometry(window):
    """(x, y, width, height) of a window's client area, in screen coordinates."""
    out = run(["xwininfo", "-id", str(window)])
    values = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("w", "Width"), ("h", "Height")):
        values[key] = int(re.search(label + r":\s*(-?\d+)", out).group(1))
    return values["x"], values["y"], values["w"], values["h"]


def frame_extents(window):
    """The widths of the window manager's frame around a window, (left, right, top, bottom),
    from _NET_FRAME_EXTENTS, or None for a window without a frame."""
    value = xprop(window, "_NET_FRAME_EXTENTS")
    return tuple(int(v) for v in value.split(",")) if value else None


def work_area():
    """The work area of the current desktop, (x, y, width, height), from _NET_WORKAREA."""
    values = [int(v) for v in (xprop("root", "_NET_WORKAREA") or "").split(",") if v]
    desktop = int(xprop("root", "_NET_CURRENT_DESKTOP") or 0)
    return tuple(values[4 * desktop:4 * desktop + 4]) or None


def selection_owner(selection):
    """The X window that owns a selection on $DISPLAY, or 0."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display " + os.environ.get("DISPLAY", ""))
    try:
        return xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, selection.encode(), 0))
    finally:
        xlib.XCloseDisplay(display)


def open_panel(screen, height):
    """Maps a panel along the bottom of a screen of `screen` pixels, `height` pixels high, as
    desktops have: a dock window that reserves its strip of the screen (_NET_WM_STRUT_PARTIAL).
    Returns the X connection the panel lives on; close_panel ends it."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 \
        + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_void_p, ctypes.c_int]
    xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    width, screen_height = screen
    panel = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), 0,
                                     screen_height - height, width, height, 0, 0, 0x3C3C3C)

    def atom(name):
        return xlib.XInternAtom(display, name.encode(), 0)

    def put(name, kind, values):
        data = (ctypes.c_long * len(values))(*values)
        xlib.XChangeProperty(display, panel, atom(name), kind, 32, 0, data, len(values))

    xa_atom, xa_cardinal, xa_wm_size_hints = 4, 6, 41
    # Placed and sized by the program (USPosition, USSize, PPosition, PSize), where it is.
    put("WM_NORMAL_HINTS", xa_wm_size_hints,
        [15, 0, screen_height - height, width, height] + [0] * 13)
    put("_NET_WM_WINDOW_TYPE", xa_atom, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then where each strip starts and ends along its edge
    put("_NET_WM_STRUT_PARTIAL", xa_cardinal, [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0,
                                               width - 1])
    put("_NET_WM_STRUT", xa_cardinal, [0, 0, 0, height])
    xlib.XMapWindow(display, panel)
    xlib.XFlush(display)
    return display


def close_panel(display):
    """Ends the X connection of a panel, and with it the panel."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay(display)


class Pixels:
    """A picture of a window's client area as it is on the screen, 8-bit RGB."""

    def __init__(self, window):
        _, _, self.width, self.height = window_geometry(window)
        self.data = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                                   capture_output=True, timeout=30, check=True).stdout
        if len(self.data) != 3 * self.width * self.height:
            raise GuiError(f"a picture of window {window} has {len(self.data)} bytes, not "
                           f"3 x {self.width} x {self.height}")

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at:at + 3])
