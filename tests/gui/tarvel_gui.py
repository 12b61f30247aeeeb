# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real Tarvel window the way a person does, for the GUI tests.

A test module starts one `Desktop` (Xvfb on a free display, openbox, a session D-Bus and the
accessibility bus, and for a `Look` other than the bare one a settings daemon announcing its GTK
theme, resolution and font), then starts the program as an `App` as often as it needs a fresh
window.
Input goes through XTEST (xdotool); what the person sees is read back through AT-SPI (the
controls' texts, focus, visibility, the dialogs) and through the X properties of the windows
(xprop, xwininfo).

Run with Debian's own Python (/usr/bin/python3): it has gi and pyatspi.
"""

import atexit
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# Where the tests find the program; CTest sets these, the defaults suit a run from the source
# tree after `cmake --build build`.
_SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TARVEL = os.environ.get("TARVEL_EXE", os.path.join(_SOURCE_ROOT, "build", "tarvel"))
ICON = os.path.join(_SOURCE_ROOT, "window", "tarvel_icon.png")
HEADLESS = os.environ.get(
    "TARVEL_HEADLESS", os.path.join(_SOURCE_ROOT, "build", "tarvel-headless"))
ARTIFACTS = os.environ.get(
    "TARVEL_GUI_ARTIFACTS", os.path.join(_SOURCE_ROOT, "build", "gui-artifacts"))

SCREEN = (1920, 1080)
TIMEOUT = 10.0  # seconds for anything the program should do at once
SETTLE = 0.4  # seconds to let queued input reach the program before checking nothing happened

CATALOGUE_TOOL = os.environ.get(
    "TARVEL_CATALOGUE", os.path.join(_SOURCE_ROOT, "build", "tarvel-catalogue"))


def describe():
    """The catalogue of the window as tarvel-catalogue prints it: one dict for each control, in
    the catalogue's order (name, kind, group, text, hint, tab order, row label, column, whether
    it can be hidden, its place in the field set, its accessible and announced names)."""
    result = subprocess.run([CATALOGUE_TOOL], input="describe\n", capture_output=True,
                            text=True, timeout=30, check=False)
    lines = result.stdout.splitlines()
    if result.returncode != 0 or lines[-1:] != ["end"]:
        raise RuntimeError(f"{CATALOGUE_TOOL} did not describe the window "
                           f"({result.returncode}): {result.stderr}")
    return [json.loads(line) for line in lines[:-1]]


CATALOGUE = describe()
_BY_NAME = {control["name"]: control for control in CATALOGUE}


def catalogued(name):
    """The catalogue's row of a control, by component name."""
    return _BY_NAME[name]


def caption(name):
    """The designed text or caption of a control, by component name."""
    return _BY_NAME[name]["text"]


def _names(kind=None, **facts):
    return [c["name"] for c in CATALOGUE if (kind is None or c["kind"] == kind)
            and all(c[key] == value for key, value in facts.items())]


# The accessible name of each control that has one, by component name. The label lFlvMax's name
# is followed by the number it shows.
ACCESSIBLE_NAMES = {c["name"]: c["accessible_name"] for c in CATALOGUE if c["accessible_name"]}

# The boxes the calculations read or write, in the order of the headless driver's dump.
FIELDS = [c["name"] for c in sorted((c for c in CATALOGUE if c["field"] is not None),
                                    key=lambda c: c["field"])
          if c["kind"] != "check box"]
HIDEABLE = [name for name in FIELDS if catalogued(name)["hideable"]]

# Every control that takes the focus, in Tab order: group by group, by tab order within each.
TAB_ORDER = [c["name"] for c in sorted((c for c in CATALOGUE if c["tab"] is not None),
                                       key=lambda c: c["tab"])]

# The boxes by kind: the numeric input boxes with the key filter, the yellow boxes for any text,
# the read-only result boxes.
INPUTS = _names("input")
FREE_TEXTS = _names("free text")
RESULTS = _names("result")


class _KeyFilter:
    """tarvel-catalogue, kept running to answer for the key filter."""

    proc = None

    @classmethod
    def complaint(cls, text, caret, key):
        if cls.proc is None:
            cls.proc = subprocess.Popen([CATALOGUE_TOOL], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
            atexit.register(cls.proc.kill)
        cls.proc.stdin.write(f"key {caret} {key} {escape(text)}\n")
        cls.proc.stdin.flush()
        answer = cls.proc.stdout.readline().rstrip("\n")
        if answer == "pass":
            return None
        if not answer.startswith("refuse "):
            raise RuntimeError(f"{CATALOGUE_TOOL} answered {answer!r} for the key {key}")
        return unescape(answer[len("refuse "):])


def key_complaint(text, caret, key):
    """What the key filter says to the character with code `key` (0 to 255) typed into a numeric
    box holding `text` with the caret, or the start of the selection, at `caret`: the message
    that swallows the key, or None when it passes."""
    return _KeyFilter.complaint(text, caret, key)


def escape(text):
    """A text as the headless driver's scripts take it: backslash as \\\\, the control
    characters below 32 and 127 as \\xhh; every other character as its UTF-8 bytes."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append(f"\\x{ord(ch):02x}")
        else:
            out.append(ch)
    return "".join(out)


def unescape(text):
    """A text as the headless driver prints it (\\\\, \\t, \\n, \\r, and \\xhh for each
    other byte below 32 or from 127 up), back to the characters it stands for."""
    raw = bytearray()
    i = 0
    while i < len(text):
        if text[i] != "\\":
            raw.extend(text[i].encode())
            i += 1
        elif text[i + 1] == "x":
            raw.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            raw.extend({"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r"}[text[i + 1]])
            i += 2
    return raw.decode(errors="replace")


# Keys added to the US keyboard of Xvfb (xmodmap syntax: unshifted, shifted).
EXTRA_KEYSYMS = ["adiaeresis Adiaeresis", "odiaeresis Odiaeresis", "udiaeresis Udiaeresis",
                 "ssharp ssharp", "EuroSign EuroSign"]

ERROR_TAIL = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."
EXCEPTION_LINE = "TApplication.HandleException "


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


def _die_with_parent():
    """Has the kernel end a desktop process when the test process dies, however it dies
    (a CTest time-out kills it outright, and nothing of the desktop must outlive it)."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


_PR_SET_PDEATHSIG = 1


class GuiError(AssertionError):
    """A check on the window failed; the message says what was expected and what was seen."""


def wait_until(probe, timeout=TIMEOUT, what="condition", interval=0.05):
    """Polls `probe` until it returns a true value and returns that value.

    On time-out raises GuiError naming `what` (a text, or a function that makes one then) and
    the last value seen (or the last error the probe raised, for a window still being built).
    """
    deadline = time.monotonic() + timeout
    last, last_error = None, None
    while True:
        try:
            last = probe()
            last_error = None
            if last:
                return last
        except GuiError:
            raise
        except Exception as error:  # noqa: BLE001 - the object may not be there yet
            last_error = error
        if time.monotonic() >= deadline:
            seen = f"error {last_error!r}" if last_error else f"{last!r}"
            if callable(what):
                what = what()
            raise GuiError(f"timed out after {timeout:.0f} s waiting for {what}; last seen: {seen}")
        time.sleep(interval)


def run(args, check=True, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, check=False, **kwargs)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result.stdout


class Desktop:
    """Xvfb on a free display with openbox, a session D-Bus and the accessibility bus.

    One per test process: the accessibility library binds to the bus of the first display it
    sees, so a process never changes desktops.

    `window_manager` is True for openbox, a window manager's command name ("metacity") or
    False for none. With `live_settings` the settings daemon runs from the start even for the
    bare look, so that `announce` can change the look under running programs.
    """

    def __init__(self, window_manager=True, look=None, live_settings=False):
        self.window_manager = "openbox" if window_manager is True else window_manager
        self.look = look or Look()
        self.live_settings = live_settings
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="tarvel-gui-")
        self.display = None
        self.atspi = None
        self._settings_daemon = None
        self._panel_display = None

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.environ.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "LANG": "C.UTF-8",
            "GTK_MODULES": "gail:atk-bridge",
            "NO_AT_BRIDGE": "0",
        })
        for name in ("LC_ALL", "LANGUAGE", "XAUTHORITY", "SESSION_MANAGER", "GTK2_RC_FILES"):
            os.environ.pop(name, None)

        # Xvfb picks a free display number itself and writes it to the pipe.
        read_end, write_end = os.pipe()
        width, height = self.look.screen
        dpi = ["-dpi", str(self.look.dpi)] if self.look.dpi else []
        xvfb = self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                            f"{width}x{height}x24", *dpi, "-nolisten", "tcp", "-noreset"],
                           pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError(f"Xvfb did not start (exit {xvfb.poll()})")
        self.display = ":" + number
        os.environ["DISPLAY"] = self.display

        self.map_extra_keys()
        if self.look.settings or self.live_settings:
            self._announce_settings()

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the session D-Bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_until(lambda: "AT_SPI_BUS" in run(["xprop", "-root", "AT_SPI_BUS"], check=False)
                   and "not found" not in run(["xprop", "-root", "AT_SPI_BUS"], check=False),
                   what="the accessibility bus")

        if self.window_manager:
            self._spawn({"openbox": ["openbox", "--sm-disable"]}.get(
                self.window_manager, [self.window_manager]))
            wait_until(lambda: "window id" in run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                what=f"{self.window_manager} to manage the screen")

        import pyatspi  # noqa: PLC0415 - only now is the right bus known
        self.atspi = pyatspi

    def _announce_settings(self):
        """Starts xsettingsd with the look's settings and waits until it owns the screen's
        XSETTINGS selection, so that the program finds them when it starts."""
        config = os.path.join(self.home, "xsettingsd.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(self.look.settings)
        self._settings_daemon = self._spawn(["xsettingsd", "--config", config])
        wait_until(lambda: _selection_owner("_XSETTINGS_S0"), what="xsettingsd to announce "
                   f"the settings {self.look.settings!r}")

    def announce(self, look):
        """Has the settings daemon announce the theme, resolution and font of `look` instead,
        as a desktop's settings panel does while programs run (the screen stays), and waits
        until it has. Needs a desktop started with live_settings."""
        owner = _selection_owner("_XSETTINGS_S0")
        before = xprop(owner, "_XSETTINGS_SETTINGS")
        self.look = Look(look.theme, look.dpi, look.font, self.look.screen)
        with open(os.path.join(self.home, "xsettingsd.conf"), "w", encoding="utf-8") as file:
            file.write(self.look.settings)
        self._settings_daemon.send_signal(signal.SIGHUP)
        wait_until(lambda: xprop(owner, "_XSETTINGS_SETTINGS") != before,
                   what=f"xsettingsd to announce {self.look}")

    def add_panel(self, height):
        """A panel along the bottom of the screen, `height` pixels high, as desktops have: a dock
        window that reserves its strip of the screen (_NET_WM_STRUT_PARTIAL). Waits until the
        window manager has taken the strip out of the work area."""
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
        width, screen_height = self.look.screen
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
        self._panel_display = display  # the panel lives as long as this connection
        wait_until(lambda: self.work_area() == (0, 0, width, screen_height - height),
                   what=f"the work area to leave out a panel of {height} pixels")

    @staticmethod
    def work_area():
        """The work area of the current desktop, (x, y, width, height), from _NET_WORKAREA."""
        values = [int(v) for v in (xprop("root", "_NET_WORKAREA") or "").split(",") if v]
        desktop = int(xprop("root", "_NET_CURRENT_DESKTOP") or 0)
        return tuple(values[4 * desktop:4 * desktop + 4]) or None

    @staticmethod
    def map_extra_keys():
        """Puts the characters the tests type that a US keyboard lacks on unused keys.

        xdotool could map them on the fly, but the program may read the keyboard map before
        or after the change and so see a different key; a fixed map avoids that race.
        """
        out = run(["xmodmap", "-pke"])
        free = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$", out, re.M)
                if int(code) > 8]
        for code, symbols in zip(free, EXTRA_KEYSYMS):
            run(["xmodmap", "-e", f"keycode {code} = {symbols}"])

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_parent,
                                **kwargs)
        self.procs.append(proc)
        return proc

    def stop(self):
        if self._panel_display:
            xlib = ctypes.CDLL("libX11.so.6")
            xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
            xlib.XCloseDisplay(self._panel_display)
            self._panel_display = None
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
            if proc.stdout:
                proc.stdout.close()
        self.procs.clear()
        shutil.rmtree(self.home, ignore_errors=True)

    def screenshot(self, name):
        """Saves the whole screen as ARTIFACTS/name.png; returns the path or None."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".png")
        try:
            subprocess.run(["import", "-window", "root", path], timeout=20,
                           capture_output=True, check=True)
        except (OSError, subprocess.SubprocessError):
            return None
        return path

    # Input through XTEST, to whatever window has the focus, as from a keyboard and mouse.

    @staticmethod
    def key(*keys):
        """Presses and releases each key in turn (xdotool names: Return, Tab, shift+Tab...)."""
        run(["xdotool", "key", "--delay", "20", *keys])

    @staticmethod
    def type(text):
        run(["xdotool", "type", "--delay", "20", text])

    @staticmethod
    def click(x, y, button=1):
        run(["xdotool", "mousemove", str(x), str(y), "click", str(button)])

    @staticmethod
    def move_mouse(x, y):
        run(["xdotool", "mousemove", str(x), str(y)])

    @staticmethod
    def set_clipboard(text):
        """Puts `text` on the CLIPBOARD; the returned process serves it until it is ended."""
        proc = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        proc.stdin.write(text.encode())
        proc.stdin.close()
        wait_until(lambda: Desktop.clipboard() == text, what=f"the clipboard to hold {text!r}")
        return proc

    @staticmethod
    def clipboard():
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                capture_output=True, timeout=10, check=False)
        return result.stdout.decode(errors="replace") if result.returncode == 0 else None


def _selection_owner(selection):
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


class App:
    """One run of the program under a Desktop, with its output collected as it comes."""

    def __init__(self, desktop, exe=TARVEL, command=None, env=None, start_timeout=TIMEOUT):
        """`command` starts the program another way (under a memory checker, say), with `env`
        as its environment; `start_timeout` bounds each wait for it to come up."""
        self.desktop = desktop
        self.atspi = desktop.atspi
        self.command = command or [exe]
        self.env = env
        self.start_timeout = start_timeout
        self.proc = None
        self.stdout_lines = []
        self.stderr_text = []
        self._threads = []
        self._accessible = None
        self._controls = {}
        self.window = None

    # Life cycle.

    def start(self):
        self.proc = subprocess.Popen(self.command, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                     env=self.env)
        for stream, sink in ((self.proc.stdout, self.stdout_lines),
                             (self.proc.stderr, self.stderr_text)):
            thread = threading.Thread(target=self._drain, args=(stream, sink), daemon=True)
            thread.start()
            self._threads.append(thread)
        timeout = self.start_timeout
        self.window = wait_until(self._find_x_window, timeout=timeout,
                                 what="the window titled 'Tarvel'")
        self._accessible = wait_until(self._find_frame, timeout=timeout,
                                      what="the window on the accessibility bus")
        wait_until(lambda: self.focused() is not None, timeout=timeout,
                   what="a control to take the focus")
        return self

    @staticmethod
    def _drain(stream, sink):
        for raw in iter(stream.readline, b""):
            sink.append(raw.decode(errors="replace").rstrip("\n"))
        stream.close()

    def _find_x_window(self):
        self._check_running("before its window appeared")
        out = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                   "--name", "^Tarvel$"], check=False)
        ids = out.split()
        return int(ids[0]) if ids else None

    def _application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.proc.pid:
                return app
        return None

    def _find_frame(self):
        app = self._application()
        if app is None:
            return None
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child.getRole() == self.atspi.ROLE_FRAME and child.name == "Tarvel":
                return child
        return None

    def _check_running(self, when):
        if self.proc.poll() is not None:
            raise GuiError(f"tarvel ended {when} with status {self.proc.returncode}; "
                           f"stdout: {self.stdout_lines!r}; stderr: {''.join(self.stderr_text)!r}")

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the process to end and returns its exit status."""
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise GuiError(f"tarvel still running {timeout:.0f} s after it should have ended") \
                from error
        for thread in self._threads:
            thread.join(timeout=5)
        return self.proc.returncode

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for thread in self._threads:
            thread.join(timeout=5)

    def look_problems(self):
        """What shows that the desktop's theme did not load into the program: a theme engine
        missing from the program's memory, GTK's warning about one, or a window background
        other than the theme's. An empty list when the theme is there."""
        theme = self.desktop.look.theme
        expected = THEMES[theme]
        problems = []
        with open(f"/proc/{self.proc.pid}/maps", encoding="utf-8") as maps:
            loaded = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
        if expected["engines"] and not loaded.intersection(expected["engines"]):
            problems.append(f"no engine of {theme} is loaded: {expected['engines']}")
        stderr = "".join(self.stderr_text)
        if "theme engine" in stderr or "theme parsing error" in stderr:
            problems.append(f"GTK's warnings: {stderr!r}")
        # The window's own background: nothing is drawn at its top-left corner.
        background = Pixels(self.window).pixel(2, 2)
        if background != expected["background"]:
            problems.append(f"the window background is {background}, {theme or 'GTK'}'s is "
                            f"{expected['background']}")
        return problems

    def exception_lines(self):
        return [line for line in self.stdout_lines if line.startswith(EXCEPTION_LINE)]

    # Reading the window.

    def control(self, name):
        """The accessible object of a control, by component name."""
        if name not in self._controls:
            # One walk of the window finds them all.
            by_accessible_name = {value: key for key, value in ACCESSIBLE_NAMES.items()}

            def component(acc):
                if acc.name in by_accessible_name:
                    return by_accessible_name[acc.name]
                if acc.getRole() == self.atspi.ROLE_LABEL:
                    return by_accessible_name.get(acc.name.rpartition(" ")[0])
                return None

            for found in self.atspi.findAllDescendants(self._accessible, component):
                self._controls.setdefault(component(found), found)
        if name not in self._controls:
            raise GuiError(f"no control named {ACCESSIBLE_NAMES.get(name, name)!r} ({name}) "
                           "in the window")
        return self._controls[name]

    def text(self, name):
        text = self.control(name).queryText()
        return text.getText(0, text.characterCount)

    def texts(self, names=FIELDS):
        return {name: self.text(name) for name in names}

    def states(self, name):
        return self.control(name).getState()

    def visible(self, name):
        return self.states(name).contains(self.atspi.STATE_SHOWING)

    def checked(self, name="cbNullCan"):
        return self.states(name).contains(self.atspi.STATE_CHECKED)

    def has_focus(self, name):
        return self.states(name).contains(self.atspi.STATE_FOCUSED)

    def focused(self):
        """The component name of the control with the keyboard focus, or None."""
        for name in ACCESSIBLE_NAMES:
            try:
                if self.has_focus(name):
                    return name
            except GuiError:
                continue
        return None

    def selection(self, name):
        """(start, end) of the selected text of a box, or None when nothing is selected."""
        text = self.control(name).queryText()
        if text.getNSelections() == 0:
            return None
        start, end = text.getSelection(0)
        return (start, end) if start != end else None

    def caret(self, name):
        return self.control(name).queryText().caretOffset

    def centre(self, accessible):
        x, y, w, h = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return x + w // 2, y + h // 2

    def labels(self, caption):
        """The accessible objects of every label showing `caption`."""
        return self.atspi.findAllDescendants(
            self._accessible,
            lambda acc: acc.getRole() == self.atspi.ROLE_LABEL and acc.name == caption)

    def label(self, caption):
        """The accessible object of the one label showing `caption`."""
        found = self.labels(caption)
        if len(found) != 1:
            raise GuiError(f"expected one label {caption!r} in the window, found {len(found)}")
        return found[0]

    def is_active(self):
        """Whether the window manager has made the main window the active window."""
        active = xprop("root", "_NET_ACTIVE_WINDOW") or ""
        return active.endswith(hex(self.window))

    def click_title_bar(self, from_right=None):
        """Clicks the window frame's title bar: a third of the way along, or `from_right`
        pixels left of the frame's right edge (openbox's close button sits 10 pixels in)."""
        x, y, width, _ = window_geometry(self.window)
        _, right, top, _ = (int(v) for v in xprop(self.window, "_NET_FRAME_EXTENTS").split(","))
        across = x + width // 3 if from_right is None else x + width + right - from_right
        self.desktop.click(across, y - max(top // 2, 1))

    # Acting on the window as a person does.

    def click_control(self, name):
        self.desktop.click(*self.centre(self.control(name)))

    def click_label(self, caption):
        self.desktop.click(*self.centre(self.label(caption)))

    def focus(self, name):
        """Clicks into a box and waits until it has the focus."""
        self.click_control(name)
        wait_until(lambda: self.has_focus(name), what=f"{name} to take the focus")

    def replace_text(self, name, text):
        """Focuses a box and replaces its whole text by typing, leaving the caret at the end."""
        self.focus(name)
        # Emptied first: typing over a selection that holds an "A" or "." would be refused.
        self.desktop.key("End", "shift+Home", "BackSpace")
        if text:
            self.desktop.type(text)
        self.wait_text(name, text)

    def wait_text(self, name, expected, timeout=TIMEOUT):
        wait_until(lambda: self.text(name) == expected, timeout=timeout,
                   what=lambda: f"{name} to show {expected!r} "
                                f"(it shows {self._safe_text(name)!r})")

    def _safe_text(self, name):
        try:
            return self.text(name)
        except Exception:  # noqa: BLE001 - only for messages
            return "?"

    def wait_focus(self, name):
        wait_until(lambda: self.has_focus(name),
                   what=lambda: f"the focus in {name} (it is in {self.focused()})")

    def settle(self):
        """Lets queued input reach the program, then makes one round trip to it."""
        time.sleep(SETTLE)
        self._check_running("unexpectedly")
        self.text("eNikBaseConz")

    # Dialogs.

    def choose_from_context_menu(self, name, item):
        """Opens a box's context menu with the right mouse button and clicks `item`."""
        self.desktop.click(*self.centre(self.control(name)), button=3)

        def showing_item():
            app = self._application()
            for index in range(app.childCount):
                found = self.atspi.findDescendant(
                    app.getChildAtIndex(index),
                    lambda acc: acc.getRole() == self.atspi.ROLE_MENU_ITEM and acc.name == item
                    and acc.getState().contains(self.atspi.STATE_SHOWING))
                if found:
                    return found
            return None

        self.desktop.click(*self.centre(wait_until(showing_item, what=f"the menu item {item!r}")))

    def dialogs(self):
        app = self._application()
        if app is None:
            return []
        found = []
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is None or child.getRole() not in (self.atspi.ROLE_DIALOG,
                                                        self.atspi.ROLE_ALERT):
                continue
            if child.getState().contains(self.atspi.STATE_SHOWING):
                found.append(Dialog(self, child))
        return found

    def wait_dialog(self, timeout=TIMEOUT):
        return wait_until(lambda: (self.dialogs() or [None])[0], timeout=timeout,
                          what="a dialog to open")

    def wait_no_dialog(self, timeout=TIMEOUT):
        wait_until(lambda: not self.dialogs(), timeout=timeout, what="the dialog to close")

    def tooltip_showing(self):
        """Whether one of the program's tooltip windows is on the screen."""
        out = run(["xwininfo", "-root", "-children"])
        for window in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M):
            if "TOOLTIP" in (xprop(window, "_NET_WM_WINDOW_TYPE") or "") \
                    and xprop(window, "_NET_WM_PID") == str(self.proc.pid) \
                    and "IsViewable" in run(["xwininfo", "-id", window], check=False):
                return True
        return False

    def x_windows(self):
        """The program's top-level windows that the window manager manages, by X id."""
        out = xprop("root", "_NET_CLIENT_LIST") or ""
        ids = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]
        return [w for w in ids if xprop(w, "_NET_WM_PID") == str(self.proc.pid)]

    def dialog_x_window(self):
        """The X window of the open dialog: the program's managed window that is not the main
        window."""
        others = [w for w in self.x_windows() if w != self.window]
        return others[0] if others else None


class Dialog:
    """A modal dialog of the program as the accessibility bus shows it."""

    def __init__(self, app, accessible):
        self.app = app
        self.accessible = accessible
        self.atspi = app.atspi

    @property
    def title(self):
        return self.accessible.name

    def text(self):
        """The dialog's message: the texts of its labels, in order, joined by line feeds."""
        labels = self.atspi.findAllDescendants(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_LABEL)
        texts = []
        for label in labels:
            if not label.getState().contains(self.atspi.STATE_SHOWING):
                continue
            text = label.queryText()
            value = text.getText(0, text.characterCount)
            if value:
                texts.append(value)
        return "\n".join(texts)

    def buttons(self):
        found = self.atspi.findAllDescendants(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_PUSH_BUTTON)
        return {button.name: button for button in found}

    def click(self, button_name):
        buttons = self.buttons()
        if button_name not in buttons:
            raise GuiError(f"the dialog has no button {button_name!r}; it has {list(buttons)}")
        button = buttons[button_name]
        # The window manager may still be placing the dialog: click where it has come to rest.
        places = []

        def resting():
            places.append(self.app.centre(button))
            return len(places) > 1 and places[-1] == places[-2] and places[-1]

        self.app.desktop.click(*wait_until(resting, what=f"the {button_name} button to rest"))

    def wait_active(self):
        """Waits until the window manager has made the dialog the active window."""
        def active():
            window = self.app.dialog_x_window()
            return window and (xprop("root", "_NET_ACTIVE_WINDOW") or "").endswith(hex(window))

        wait_until(active, what="the dialog to become the active window")
        wait_until(lambda: self.accessible.getState().contains(self.atspi.STATE_ACTIVE),
                   what="the dialog to take the keyboard")

    def press(self, *keys):
        """Presses keys in the dialog once it is the active window."""
        self.wait_active()
        self.app.desktop.key(*keys)

    def answer_with_enter(self):
        """Presses Enter in the dialog and releases it only once the dialog has closed and the
        main window is active again, so that the release reaches the box with the focus."""
        self.wait_active()
        run(["xdotool", "keydown", "Return"])
        try:
            self.app.wait_no_dialog()
            wait_until(self.app.is_active, what="the main window to be active again")
        finally:
            run(["xdotool", "keyup", "Return"])

    def answer(self, how):
        """Closes the dialog the way a person may: "OK" clicks that button, "Return" presses
        Enter, anything else is pressed as keys (Escape, alt+F4); then waits for it to go."""
        if how == "OK":
            self.click("OK")
        elif how == "Return":
            self.answer_with_enter()
        else:
            self.press(how)
        self.app.wait_no_dialog()

    def has_icon(self):
        return self.atspi.findDescendant(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_ICON) is not None


class Headless:
    """The calculator without a window, fed the same editing-done events as the window."""

    def __init__(self):
        self.script = ["create", "show"]
        self.errors = []  # the conversion errors of the last dump's run, in order

    def set(self, name, text):
        self.script.append(f"set {name} {escape(text)}")

    def done(self, name):
        self.script.append(f"done {name}")

    def click(self, name="cbNullCan"):
        self.script.append(f"click {name}")

    def dump(self):
        """The texts, visibility and ticks after the script so far, each by component name."""
        result = subprocess.run([HEADLESS], input="\n".join(self.script + ["dump"]) + "\n",
                                capture_output=True, text=True, timeout=60, check=False)
        if result.returncode != 0:
            raise GuiError(f"the headless driver failed ({result.returncode}): "
                           f"{result.stderr}")
        texts, visible, checked, self.errors = {}, {}, {}, []
        for line in result.stdout.splitlines():
            kind, _, rest = line.partition(" ")
            name, _, value = rest.partition(" ")
            if kind == "error":
                self.errors.append(unescape(rest))
            elif kind == "text":
                texts[name] = unescape(value)
            elif kind == "visible":
                visible[name] = value == "1"
            elif kind == "checked":
                checked[name] = value == "1"
        if not texts:
            raise GuiError(f"the headless driver printed no texts: {result.stdout!r} "
                           f"{result.stderr!r}")
        return texts, visible, checked


def argb_pixels(path):
    """The width, height and pixels of a PNG, each pixel as _NET_WM_ICON holds it: alpha, red,
    green and blue from the top byte down."""
    import gi  # noqa: PLC0415 - only the icon tests need GdkPixbuf
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf  # noqa: PLC0415

    image = GdkPixbuf.Pixbuf.new_from_file(path).add_alpha(False, 0, 0, 0)
    width, height, stride = image.get_width(), image.get_height(), image.get_rowstride()
    data = image.get_pixels()
    pixels = []
    for y in range(height):
        for x in range(width):
            r, g, b, a = data[y * stride + 4 * x:y * stride + 4 * x + 4]
            pixels.append(a << 24 | r << 16 | g << 8 | b)
    return width, height, pixels


def differences(seen, expected):
    """The lines 'name: window shows X, expected Y' for every differing entry."""
    return [f"{name}: window shows {seen.get(name)!r}, expected {value!r}"
            for name, value in expected.items() if seen.get(name) != value]


_desktop = None


def shared_desktop(look=None, **kwargs):
    """The process's one Desktop, started on first use with `look` (and Desktop's other
    arguments) and stopped when the process ends."""
    global _desktop  # noqa: PLW0603 - one per process, see Desktop
    if _desktop is None:
        _desktop = Desktop(look=look, **kwargs).start()
        atexit.register(_desktop.stop)
    return _desktop


class GuiTestCase(unittest.TestCase):
    """Each test starts the program afresh on the process's one Desktop."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        if not os.access(TARVEL, os.X_OK):
            raise unittest.SkipTest(f"{TARVEL} is not built")
        cls.desktop = shared_desktop()

    def setUp(self):
        self.app = None
        self.headless = Headless()

    def tearDown(self):
        if self.app:
            self.app.stop()

    def start(self):
        self.app = App(self.desktop).start()
        return self.app

    def edit(self, name, text, finish="Return"):
        """Types `text` over a box's text and ends the editing with `finish` (a key name);
        the headless calculator is fed the same editing-done event."""
        self.app.replace_text(name, text)
        self.desktop.key(finish)
        self.headless.set(name, text)
        self.headless.done(name)

    def assert_no_error(self, context):
        self.app.settle()
        dialogs = self.app.dialogs()
        if dialogs or self.app.exception_lines():
            self.fail(f"{context}: expected no error, saw the dialog "
                      f"{[d.text() for d in dialogs]!r} and the output "
                      f"{self.app.exception_lines()!r}")

    def assert_texts(self, expected, context=""):
        seen = self.app.texts(list(expected))
        diff = differences(seen, expected)
        if diff:
            self.fail((context + ":\n  " if context else "") + "\n  ".join(diff))

    def assert_application_icon(self, window, what):
        """The X window carries the drawing in window/tarvel_icon.png as its icon."""
        out = run(["xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", " = $0+",
                   "_NET_WM_ICON"])
        self.assertIn("=", out, f"{what} has an icon")
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        width, height, expected = argb_pixels(ICON)
        self.assertEqual(values[:2], [width, height], f"the width and height of {what}'s icon")
        self.assertEqual(values[2:2 + width * height], expected,
                         f"{what}'s icon is the drawing in window/tarvel_icon.png")

    def assert_like_headless(self, headless, context, timeout=TIMEOUT):
        """The window's texts, visibility and tick come to equal the headless calculator's."""
        texts, visible, checked = headless.dump()

        def diff():
            found = differences(self.app.texts(), texts)
            found += [f"{name} visible: window {self.app.visible(name)}, expected {value}"
                      for name, value in visible.items() if self.app.visible(name) != value]
            found += [f"{name} ticked: window {self.app.checked(name)}, expected {value}"
                      for name, value in checked.items() if self.app.checked(name) != value]
            return found

        try:
            wait_until(lambda: not diff(), timeout=timeout, what="the headless results")
        except GuiError:
            self.fail(f"{context}: the window differs from the headless calculator fed "
                      f"{headless.script[2:]}:\n  " + "\n  ".join(diff()))


class _ScreenshotResult(unittest.TextTestResult):
    """Saves a screenshot of the screen at every failure, while the window is still there."""

    def _shoot(self, test):
        desktop = getattr(test, "desktop", None)
        if desktop and desktop.display:
            path = desktop.screenshot(test.id())
            if path:
                self.stream.writeln(f"\nscreenshot: {path}")

    def startTest(self, test):
        self._started = time.monotonic()
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        self.stream.writeln(f"    ({time.monotonic() - self._started:.1f} s)")

    def addFailure(self, test, err):
        self._shoot(test)
        super().addFailure(test, err)

    def addError(self, test, err):
        self._shoot(test)
        super().addError(test, err)


def main():
    """Runs the calling module's tests; exits non-zero on a failure."""
    runner = unittest.TextTestRunner(resultclass=_ScreenshotResult, verbosity=2,
                                     stream=sys.stdout)
    program = unittest.main(module="__main__", testRunner=runner, exit=False)
    sys.exit(0 if program.result.wasSuccessful() else 1)
