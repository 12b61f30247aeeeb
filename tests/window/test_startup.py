#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as it first appears, its frame under a window manager, and closing it."""

import os
import signal
import subprocess
import tempfile
import time

from harness import catalogue, programs, testcase, waiting, x11
from harness.headless import Headless

# Motif window-manager hints: bits of the functions and decorations fields.
MWM_FUNCTIONS = {"resize": 2, "move": 4, "minimize": 8, "maximize": 16, "close": 32}
MWM_DECORATIONS = {"border": 2, "resizeh": 4, "title": 8, "menu": 16, "minimize": 32,
                   "maximize": 64}
MWM_ALL = 1


def process_state(pid):
    """The state letter of a process in /proc (R, S, Z...)."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        return stat.read().rpartition(")")[2].split()[0]


def cpu_seconds(pid):
    """The processor time a process has used so far, user and system, from /proc."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def mwm_set(value, bits):
    """The names a Motif hints field grants; the ALL bit turns the rest into exclusions."""
    granted = {name for name, bit in bits.items() if value & bit}
    return set(bits) - granted if value & MWM_ALL else granted


class StartupTest(testcase.GuiTestCase):

    def test_frame_is_a_fixed_size_dialog_frame_named_tarvel(self):
        app = self.start()
        window = app.window
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            self.assertEqual(x11.xprop(window, prop), '"Tarvel"', f"window title in {prop}")

        # The client size and the position the window's design gives the form.
        form = catalogue.form()
        designed_width, designed_height = form["client"]
        x, y, width, height = x11.window_geometry(window)
        self.assertEqual((width, height), tuple(form["client"]), "client area (width, height)")

        hints = x11.xprop(window, "WM_NORMAL_HINTS") or ""
        for bound in ("minimum", "maximum"):
            self.assertIn(f"{bound} size: {designed_width} by {designed_height}", hints,
                          "WM_NORMAL_HINTS: " + hints)

        motif = x11.xprop(window, "_MOTIF_WM_HINTS")
        self.assertIsNotNone(motif, "_MOTIF_WM_HINTS is not set")
        flags, functions, decorations = (int(v, 16) for v in motif.split(",")[:3])
        self.assertEqual(flags & 3, 3, f"_MOTIF_WM_HINTS {motif}: functions and decorations")
        self.assertEqual(mwm_set(functions, MWM_FUNCTIONS), {"move", "minimize", "close"},
                         f"window-manager functions in _MOTIF_WM_HINTS {motif}")
        self.assertEqual(mwm_set(decorations, MWM_DECORATIONS),
                         {"border", "title", "menu", "minimize"},
                         f"decorations in _MOTIF_WM_HINTS {motif}")

        self.assertEqual(x11.xprop(window, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL")
        self.assertIsNone(x11.xprop(window, "WM_TRANSIENT_FOR"), "an ordinary top-level window")
        state = x11.xprop(window, "_NET_WM_STATE") or ""
        self.assertNotIn("ABOVE", state, "not a stay-on-top window")

        # What the window manager made of it: it can be moved, minimised and closed only.
        actions = x11.xprop(window, "_NET_WM_ALLOWED_ACTIONS") or ""
        for action in ("MOVE", "MINIMIZE", "CLOSE"):
            self.assertIn("_NET_WM_ACTION_" + action, actions, "allowed actions")
        for action in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
            self.assertNotIn("_NET_WM_ACTION_" + action, actions, "allowed actions")

        # The requested position fits the screen, so the window manager keeps it.
        left, _, top, _ = x11.frame_extents(window)
        self.assertIn(tuple(form["position"]), [(x - left, y - top), (x, y)],
                      f"window position: client at {(x, y)}, frame at {(x - left, y - top)}")

    def test_start_up_state_equals_the_calculators_and_focus_is_in_the_first_box(self):
        app = self.start()
        app.wait_focus("eNikBaseConz")
        self.assertEqual(app.selection("eNikBaseConz"), (0, 2),
                         "the text of eNikBaseConz is selected when the window is first shown")
        self.assert_like_headless(self.headless, "after start-up")
        self.assertFalse(app.checked("cbNullCan"), "cbNullCan is not ticked")
        for name in catalogue.HIDEABLE:
            self.assertTrue(app.visible(name), f"{name} is visible")
        # The designed texts of the input boxes are never written back at start-up.
        self.assert_texts({"eNikBaseConz": "20", "eNikBasePG": "100", "eNikBaseConzDest": "0",
                           "eFlvConz": "0", "eFlvPG": "100", "eFlvBrand": "Brand",
                           "eNullBasePG": "100", "eNullBasePGQual": "100",
                           "eNullBaseVGQual": "100", "eNullBaseFlow": "0",
                           "eNullBaseMix": "0", "eMixAmt": "100", "lFlvMax": "100"},
                          "designed texts after start-up")
        status = app.atspi.findDescendant(
            app._accessible, lambda acc: acc.getRole() == app.atspi.ROLE_STATUS_BAR)
        self.assertIsNotNone(status, "the window has a status bar")
        self.assertEqual(status.name, "", "the status bar shows nothing")
        self.assertEqual(app.exception_lines(), [], "start-up raised no error")

    def test_hints_show_only_where_designed(self):
        app = self.start()
        for name, hint in (
                ("eNullBaseFlow", "Sollwert Flussmittel im Endvolumen, Wasser, Vodka..."),
                ("lFlvMax", "Max. Aroma"), ("eNikBaseConz", None)):
            self.desktop.move_mouse(*app.centre(app.control(name)))
            if hint:
                waiting.wait_until(app.tooltip_showing, what=f"the hint of {name}")
                self.assertEqual(app.control(name).description, hint, f"the hint of {name}")
            else:
                time.sleep(1.5)  # well past the toolkit's tooltip delay
                self.assertFalse(app.tooltip_showing(), f"{name} shows a hint")
            self.desktop.move_mouse(5, 5)
            waiting.wait_until(lambda: not app.tooltip_showing(), what="the hint to go")

    def test_window_icon_is_the_application_icon(self):
        app = self.start()
        self.assert_application_icon(app.window, "the window")

    def test_window_icon_comes_in_every_size_a_panel_asks_for(self):
        app = self.start()
        sizes = [16, 22, 24, 32, 48]

        out = waiting.run(["xprop", "-len", "10000000", "-id", str(app.window), "-f",
                           "_NET_WM_ICON", "32c", " = $0+", "_NET_WM_ICON"])
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        images = {}
        while len(values) >= 2:
            width, height = values[:2]
            images[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        self.assertEqual(sorted(images), [(n, n) for n in sizes], "the icon's images")
        svg = os.path.join(os.path.dirname(__file__), "..", "..", "data", "icons", "tarvel.svg")
        with tempfile.TemporaryDirectory() as folder:
            for size in sizes:
                if size == 48:
                    continue  # the drawing itself, checked above
                with self.subTest(size=size):
                    png = os.path.join(folder, f"{size}.png")
                    waiting.run(["rsvg-convert", f"--width={size}", f"--height={size}",
                                 f"--output={png}", svg])
                    _, _, rendered = testcase.argb_pixels(png)
                    self.assertEqual(len(images[(size, size)]), size * size)
                    self.assertEqual(images[(size, size)], rendered,
                                     f"the {size}-pixel icon is the drawing in tarvel.svg")

    def test_closing_the_window_ends_with_status_0(self):
        for how in ("the close button", "Alt+F4"):
            with self.subTest(how=how):
                app = self.start()
                self.edit("eNikBaseConzDest", "6")  # some work done first; nothing is saved
                self.assert_like_headless(self.headless, "before closing")
                # A box left holding a text that fails: destroying the window ends no editing.
                app.replace_text("eNikBaseConzDest", "A")
                if how == "Alt+F4":
                    self.desktop.key("alt+F4")  # the window manager's close command
                else:
                    app.click_title_bar(from_right=10)
                self.assertEqual(app.wait_exit(), 0, f"exit status after closing with {how}")
                self.assertEqual(app.exception_lines(), [], "no error on the way out")
                self.headless = Headless()

    def test_the_end_of_the_session_ends_the_program(self):
        # The X server goes away under the running program (a logout ends it, a crash kills
        # it), on a display of its own: after start-up, and after typing with text selected,
        # which the selection's owner would give up with the server at the window's teardown.
        for when, keys, selected, signal_name in (
                ("after start-up", [], "20", "SIGTERM"),
                ("after typing", ["1", "2", "shift+Home"], "12", "SIGKILL")):
            with self.subTest(when=when):
                self.end_the_session(keys, selected, getattr(signal, signal_name))

    def end_the_session(self, keys, selected, how):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            env = dict(os.environ, DISPLAY=":" + pipe.readline().strip())
        app = None
        try:
            app = subprocess.Popen([programs.TARVEL], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            waiting.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tarvel$",
                         "windowfocus", "--sync"], env=env, timeout=waiting.TIMEOUT)
            if keys:
                waiting.run(["xdotool", "key", "--delay", "20", *keys], env=env)
            # The program answers for its selection: it has taken every key.
            waiting.wait_until(lambda: waiting.run(["xclip", "-o", "-selection", "primary"],
                                                   env=env, check=False, timeout=5) == selected,
                               what=f"the program to hold {selected!r} as the selection")
            cpu_before = cpu_seconds(app.pid)
            server.send_signal(how)
            server.wait(timeout=waiting.TIMEOUT)
            # Gone within a second; the process stays readable, as a zombie, until reaped.
            deadline = time.monotonic() + 1
            while process_state(app.pid) != "Z" and time.monotonic() < deadline:
                time.sleep(0.01)
            cpu_used = cpu_seconds(app.pid) - cpu_before
            self.assertEqual(process_state(app.pid), "Z",
                             "the program still runs a second after its display went away")
            status = app.wait()
            message = app.stderr.read()
            self.assertNotEqual(status, 0, "the exit status when the display went away")
            self.assertLess(cpu_used, 0.1, "the processor time used after the display went away")
            self.assertEqual(len(message.splitlines()), 1, f"one line on standard error: "
                             f"{message!r}")
        finally:
            if app and app.poll() is None:
                app.kill()
                app.wait()
            if app:
                app.stderr.close()
            if server.poll() is None:
                server.kill()
                server.wait()

    def test_a_resource_missing_from_the_build_is_said_on_standard_error(self):
        # The same program linked with no resources: Initialize finds no icon "MAINICON".
        program = os.environ.get("TARVEL_WITHOUT_RESOURCES", os.path.join(
            os.path.dirname(programs.TARVEL), "tests", "gui", "tarvel-without-resources"))
        result = subprocess.run([program], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=waiting.TIMEOUT, check=False)
        self.assertEqual(result.returncode, 1, f"exit status; standard error: {result.stderr!r}")
        self.assertIn("tarvel-without-resources: Resource MAINICON not found",
                      result.stderr.splitlines())
        self.assertEqual(result.stdout, "", "nothing on standard output")


if __name__ == "__main__":
    testcase.main()
