# SPDX-License-Identifier: GPL-3.0-or-later
"""One run of the program under a desktop: its window read through the accessibility bus and
its X properties, and acted on with the keyboard and mouse as a person does."""

import os
import re
import subprocess
import threading
import time

from harness import catalogue, dialogs, looks, programs, x11
from harness.waiting import SETTLE, TIMEOUT, GuiError, run, wait_until


class App:
    """One run of the program under a Desktop, with its output collected as it comes."""

    def __init__(self, desktop, exe=programs.TARVEL, command=None, env=None, start_timeout=TIMEOUT):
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
        method = self.desktop.input_method
        wait_until(lambda: not method.problems(self.proc.pid), timeout=timeout,
                   what=lambda: f"{method} to handle the keys: {method.problems(self.proc.pid)}")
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
        expected = looks.THEMES[theme]
        problems = []
        with open(f"/proc/{self.proc.pid}/maps", encoding="utf-8") as maps:
            loaded = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
        if expected["engines"] and not loaded.intersection(expected["engines"]):
            problems.append(f"no engine of {theme} is loaded: {expected['engines']}")
        stderr = "".join(self.stderr_text)
        if "theme engine" in stderr or "theme parsing error" in stderr:
            problems.append(f"GTK's warnings: {stderr!r}")
        # The window's own background: nothing is drawn at its top-left corner.
        background = x11.Pixels(self.window).pixel(2, 2)
        if background != expected["background"]:
            problems.append(f"the window background is {background}, {theme or 'GTK'}'s is "
                            f"{expected['background']}")
        return problems

    def exception_lines(self):
        start = dialogs.exception_line()
        return [line for line in self.stdout_lines if line.startswith(start)]

    # Reading the window.

    def control(self, name):
        """The accessible object of a control, by component name."""
        if name not in self._controls:
            # One walk of the window finds them all.
            by_accessible_name = {value: key for key, value in catalogue.ACCESSIBLE_NAMES.items()}

            def component(acc):
                if acc.name in by_accessible_name:
                    return by_accessible_name[acc.name]
                if acc.getRole() == self.atspi.ROLE_LABEL:
                    text = acc.queryText()
                    return catalogue.named_label(acc.name, text.getText(0, text.characterCount))
                return None

            for found in self.atspi.findAllDescendants(self._accessible, component):
                self._controls.setdefault(component(found), found)
        if name not in self._controls:
            named = catalogue.ACCESSIBLE_NAMES.get(name, name)
            raise GuiError(f"no control named {named!r} ({name}) in the window")
        return self._controls[name]

    def text(self, name):
        text = self.control(name).queryText()
        return text.getText(0, text.characterCount)

    def texts(self, names=None):
        """The texts of boxes by component name: of `names`, or else of every field."""
        return {name: self.text(name) for name in (catalogue.FIELDS if names is None else names)}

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
        for name in catalogue.ACCESSIBLE_NAMES:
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
        active = x11.xprop("root", "_NET_ACTIVE_WINDOW") or ""
        return active.endswith(hex(self.window))

    def click_title_bar(self, from_right=None):
        """Clicks the window frame's title bar: a third of the way along, or `from_right`
        pixels left of the frame's right edge (openbox's close button sits 10 pixels in)."""
        x, y, width, _ = x11.window_geometry(self.window)
        _, right, top, _ = x11.frame_extents(self.window)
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
        # Emptied first: typing over a selection that holds an "A" or "." would be refused. An
        # input method may hand keys on later, so the text awaited could still be the old one:
        # the box is seen empty first.
        self.desktop.key("End", "shift+Home", "BackSpace")
        self.wait_text(name, "")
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

    def rest(self):
        """Brings the window to rest for a look at it: from the box with the focus, Shift+Tab
        back to the check box, where no selection or caret is drawn, and the pointer off the
        window, so that no tooltip covers it."""
        self.desktop.key("End", "shift+Tab")
        self.wait_focus("cbNullCan")
        self.desktop.move_mouse(0, 0)
        self.settle()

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
                found.append(dialogs.Dialog(self, child))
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
            if "TOOLTIP" in (x11.xprop(window, "_NET_WM_WINDOW_TYPE") or "") \
                    and x11.xprop(window, "_NET_WM_PID") == str(self.proc.pid) \
                    and "IsViewable" in run(["xwininfo", "-id", window], check=False):
                return True
        return False

    def x_windows(self):
        """The program's top-level windows that the window manager manages, by X id."""
        out = x11.xprop("root", "_NET_CLIENT_LIST") or ""
        ids = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]
        return [w for w in ids if x11.xprop(w, "_NET_WM_PID") == str(self.proc.pid)]

    def dialog_x_window(self):
        """The X window of the open dialog: the program's managed window that is not the main
        window."""
        others = [w for w in self.x_windows() if w != self.window]
        return others[0] if others else None
