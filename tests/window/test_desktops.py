#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as people see it on the desktops they use: GTK 2 themes, screen resolutions and
a larger default font, each announced by a settings daemon as a desktop does.

On each desktop the window is read back as a person sees it, through the accessibility bus
(where each control and each text is) and a picture of the screen (what colours it shows):
every text whole and uncovered, every box tall enough for its digits, no overlaps beyond the
designed ones, yellow input boxes, legible texts, the window on the screen, and one
recalculation with the headless calculator's result.

A process can serve one desktop only (see harness.desktop.Desktop), so the test runs this module
once more for each desktop of the table, with TARVEL_DESKTOP naming it.
"""

import os
import shutil
import subprocess
import sys
import unittest

from harness import looks, programs, sight, testcase
from harness.desktop import shared_desktop

UHD = (3840, 2160)  # the other desktops have the tests' usual 1920 by 1080 screen

# The desktops, by name: what their settings daemon announces, on what screen.
DESKTOPS = {
    "default-96": looks.Look(None, 96),
    "default-120": looks.Look(None, 120),
    "default-144": looks.Look(None, 144),
    "default-192": looks.Look(None, 192, screen=UHD),
    "default-sans14": looks.Look(None, 96, "Sans 14"),
    "adwaita-96": looks.Look("Adwaita", 96),
    "adwaita-144": looks.Look("Adwaita", 144),
    "adwaita-dark-96": looks.Look("Adwaita-dark", 96),
    "adwaita-dark-144": looks.Look("Adwaita-dark", 144),
    "highcontrast-96": looks.Look("HighContrast", 96),
    "highcontrast-144": looks.Look("HighContrast", 144),
    "menta-96": looks.Look("Menta", 96),
    # Another face than the one "Sans" is on most machines: the window holds in any face.
    "nimbus-sans-120": looks.Look(None, 120, "Nimbus Sans 10"),
}


def shipped(theme):
    """Whether this system has the GTK 2 theme (GTK's built-in default, None, it always has)."""
    return theme is None or os.path.exists(
        os.path.join(looks.THEMES_DIR, theme, "gtk-2.0", "gtkrc"))


# Themes a release may not ship, and why. Where MATE's Menta is missing, Clearlooks (GTK 2's
# engine theme of gtk2-engines) stands in for another engine's drawing.
NOT_SHIPPED = {"Menta": "mate-themes ships no GTK 2 themes from 3.22.26-2 on"}
if not shipped("Menta"):
    DESKTOPS["clearlooks-96"] = looks.Look("Clearlooks", 96)

class DesktopTest(testcase.GuiTestCase):
    """One desktop of the table, named by TARVEL_DESKTOP."""

    look = None

    @classmethod
    def setUpClass(cls):
        if not os.access(programs.TARVEL, os.X_OK):
            raise unittest.SkipTest(f"{programs.TARVEL} is not built")
        cls.look = DESKTOPS[os.environ["TARVEL_DESKTOP"]]
        cls.desktop = shared_desktop(cls.look)

    def test_window_whole_and_legible(self):
        app = self.start()
        self.assertEqual(app.look_problems(), [], f"the theme of {self.look} is in force")

        # One recalculation, then the window at rest.
        self.edit("eNikBaseConzDest", "6")
        self.edit("eMixAmt", "250")
        recalculation = []
        try:
            self.assert_like_headless(self.headless, "after a recalculation")
        except AssertionError as error:
            recalculation.append(str(error))
        app.rest()

        view = sight.look_at(app, self.look.theme, (0, 0, *self.look.screen))
        problems = {**view.problems, "recalculation": recalculation}
        print(f"\n{self.look}: {view.summary()}; recalculation {len(recalculation) or 'ok'}")
        found = [f"{check}: {problem}" for check, found in problems.items() for problem in found]
        if found:
            self.fail(f"on {self.look}:\n  " + "\n  ".join(found))


class DesktopsTest(unittest.TestCase):
    """Runs DesktopTest on each desktop of the table, one process each."""

    def test_every_desktop(self):
        programs.require(programs.TARVEL)
        # The designed window is read once in each face, by the first desktop's process in that
        # face, for all of them.
        overlaps = os.path.join(programs.ARTIFACTS, "designed-overlaps")
        shutil.rmtree(overlaps, ignore_errors=True)
        for name, look in DESKTOPS.items():
            with self.subTest(desktop=name):
                if not shipped(look.theme):
                    self.skipTest(f"no GTK 2 theme {look.theme} on this system: "
                                  + NOT_SHIPPED.get(look.theme, "its package is not installed"))
                result = subprocess.run(
                    [sys.executable, os.path.abspath(__file__)], capture_output=True, text=True,
                    timeout=240, check=False,
                    env={**os.environ, "TARVEL_DESKTOP": name,
                         "TARVEL_DESIGNED_OVERLAPS": overlaps})
                output = result.stdout + result.stderr
                print(f"{name}: {'passed' if result.returncode == 0 else 'failed'}"
                      + "".join(f"\n  {line}" for line in output.splitlines()
                                if line.startswith(str(look))), flush=True)
                self.assertEqual(result.returncode, 0, f"on {look}:\n{output}")


if __name__ == "__main__":
    if "TARVEL_DESKTOP" in os.environ:
        sys.argv[1:] = ["DesktopTest"]
    else:
        sys.argv[1:] = ["DesktopsTest"]
    testcase.main()
