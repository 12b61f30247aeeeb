# SPDX-License-Identifier: GPL-3.0-or-later
"""The window tests' base: each test starts the program afresh on the process's one desktop and
compares the window with the headless calculator; the runner saves a screenshot at each
failure."""

import sys
import time
import unittest

from harness import input_methods, programs
from harness.app import App
from harness.desktop import shared_desktop
from harness.headless import Headless
from harness.waiting import TIMEOUT, GuiError, run, wait_until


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


class GuiTestCase(unittest.TestCase):
    """Each test starts the program afresh on the process's one Desktop."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        programs.require(programs.TARVEL)
        missing = input_methods.chosen().missing()
        if missing:
            raise unittest.SkipTest(missing)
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
        if finish.endswith("Tab"):
            # An input method may hand the key on only after a click that comes next.
            wait_until(lambda: not self.app.has_focus(name), what=f"{finish} to leave {name}")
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
        width, height, expected = argb_pixels(programs.ICON)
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
