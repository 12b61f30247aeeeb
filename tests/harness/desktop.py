# SPDX-License-Identifier: GPL-3.0-or-later
"""The display stack of one test process: Xvfb on a free display, a window manager, a session
D-Bus, the accessibility bus and, for a look of its own, a settings daemon; with the input a
person gives it through XTEST, and its clipboard."""

import atexit
import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile

from harness import input_methods, programs, x11
from harness.looks import Look
from harness.waiting import run, wait_until

# Keys added to the US keyboard of Xvfb (xmodmap syntax: unshifted, shifted).
EXTRA_KEYSYMS = ["adiaeresis Adiaeresis", "odiaeresis Odiaeresis", "udiaeresis Udiaeresis",
                 "ssharp ssharp", "EuroSign EuroSign"]


def _die_with_parent():
    """Has the kernel end a desktop process when the test process dies, however it dies
    (a CTest time-out kills it outright, and nothing of the desktop must outlive it)."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


_PR_SET_PDEATHSIG = 1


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
        self.input_method = input_methods.chosen()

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
        self.input_method.start(self._spawn, self.home)

        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_until(lambda: x11.xprop("root", "AT_SPI_BUS"), what="the accessibility bus")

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
        wait_until(lambda: x11.selection_owner("_XSETTINGS_S0"), what="xsettingsd to announce "
                   f"the settings {self.look.settings!r}")

    def announce(self, look):
        """Has the settings daemon announce the theme, resolution and font of `look` instead,
        as a desktop's settings panel does while programs run (the screen stays), and waits
        until it has. Needs a desktop started with live_settings."""
        owner = x11.selection_owner("_XSETTINGS_S0")
        before = x11.xprop(owner, "_XSETTINGS_SETTINGS")
        self.look = Look(look.theme, look.dpi, look.font, self.look.screen)
        with open(os.path.join(self.home, "xsettingsd.conf"), "w", encoding="utf-8") as file:
            file.write(self.look.settings)
        self._settings_daemon.send_signal(signal.SIGHUP)
        wait_until(lambda: x11.xprop(owner, "_XSETTINGS_SETTINGS") != before,
                   what=f"xsettingsd to announce {self.look}")

    def add_panel(self, height):
        """A panel along the bottom of the screen, `height` pixels high, as desktops have: a dock
        window that reserves its strip of the screen (_NET_WM_STRUT_PARTIAL). Waits until the
        window manager has taken the strip out of the work area."""
        width, screen_height = self.look.screen
        self._panel_display = x11.open_panel(self.look.screen, height)
        wait_until(lambda: self.work_area() == (0, 0, width, screen_height - height),
                   what=f"the work area to leave out a panel of {height} pixels")

    @staticmethod
    def work_area():
        """The work area of the current desktop, (x, y, width, height), from _NET_WORKAREA."""
        return x11.work_area()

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
            x11.close_panel(self._panel_display)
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
        os.makedirs(programs.ARTIFACTS, exist_ok=True)
        path = os.path.join(programs.ARTIFACTS, re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".png")
        try:
            subprocess.run(["import", "-window", "root", path], timeout=20,
                           capture_output=True, check=True)
        except (OSError, subprocess.SubprocessError):
            return None
        return path

    # Input through XTEST, to whatever window has the focus, as from a keyboard and mouse.

    # Milliseconds between two keys; 0 types them without pauses, as one burst.
    pause_ms = 20

    @classmethod
    def key(cls, *keys):
        """Presses and releases each key in turn (xdotool names: Return, Tab, shift+Tab...),
        each by the key code that the keyboard's current layout has for it."""
        # A key the layout lacks xdotool would put on a spare key code for the moment, which an
        # input method that keeps its own copy of the keyboard map may not know yet.
        layout = set(re.findall(r"\S+", run(["xmodmap", "-pke"]).replace("=", " ")))
        missing = [key for key in keys if key.rpartition("+")[2] not in layout]
        if missing:
            raise RuntimeError(f"the keyboard's layout has no key for {missing}")
        run(["xdotool", "key", "--delay", str(cls.pause_ms), *keys])

    @classmethod
    def type(cls, text):
        run(["xdotool", "type", "--delay", str(cls.pause_ms), text])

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


_desktop = None


def shared_desktop(look=None, **kwargs):
    """The process's one Desktop, started on first use with `look` (and Desktop's other
    arguments) and stopped when the process ends."""
    global _desktop  # noqa: PLW0603 - one per process, see Desktop
    if _desktop is None:
        _desktop = Desktop(look=look, **kwargs).start()
        atexit.register(_desktop.stop)
    return _desktop
