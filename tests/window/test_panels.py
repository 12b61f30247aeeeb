#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window on small screens with a panel, at 144 dpi, where the layout the texts need is
larger than the work area: under openbox and metacity, whose frames differ, the whole frame
stays inside the work area and every text stays whole, in a smaller font where it must.

A process can serve one desktop only (see harness.desktop.Desktop), so the test runs this module
once more for each screen of the table, with TARVEL_SCREEN naming it.
"""

import os
import subprocess
import sys
import unittest

from harness import looks, programs, sight, testcase
from harness.desktop import shared_desktop

PANEL = 32  # pixels, along the bottom of the screen

# The screens, by name: the window manager and the screen's size, at 144 dpi.
SCREENS = {
    f"{manager}-{width}x{height}": (manager, (width, height))
    for manager in ("openbox", "metacity") for width, height in ((1366, 768), (1024, 600))
}


class ScreenTest(testcase.GuiTestCase):
    """One screen of the table, named by TARVEL_SCREEN."""

    @classmethod
    def setUpClass(cls):
        manager, size = SCREENS[os.environ["TARVEL_SCREEN"]]
        cls.look = looks.Look(None, 144, screen=size)
        shared_desktop(cls.look, window_manager=manager)
        super().setUpClass()

    def test_frame_inside_the_work_area_texts_whole(self):
        self.desktop.add_panel(PANEL)
        area = self.desktop.work_area()
        app = self.start()
        self.desktop.key("End")
        app.focus("eMixAmt")
        app.rest()
        view = sight.look_at(app, None, area)
        print(f"\n{os.environ['TARVEL_SCREEN']}, work area {area}: {view.summary()}; "
              f"frame {view.frame}")
        found = [f"{check}: {problem}" for check, listed in view.problems.items()
                 for problem in listed]
        self.assertEqual(found, [])


class ScreensTest(unittest.TestCase):
    """Runs ScreenTest on each screen of the table, one process each."""

    def test_every_screen(self):
        programs.require(programs.TARVEL)
        for name in SCREENS:
            with self.subTest(screen=name):
                result = subprocess.run(
                    [sys.executable, os.path.abspath(__file__)], capture_output=True, text=True,
                    timeout=240, check=False, env={**os.environ, "TARVEL_SCREEN": name})
                output = result.stdout + result.stderr
                print(f"{name}: {'passed' if result.returncode == 0 else 'failed'}"
                      + "".join(f"\n  {line}" for line in output.splitlines()
                                if line.startswith(name)), flush=True)
                self.assertEqual(result.returncode, 0, f"on {name}:\n{output}")


if __name__ == "__main__":
    sys.argv[1:] = ["ScreenTest" if "TARVEL_SCREEN" in os.environ else "ScreensTest"]
    testcase.main()
