#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window follows the desktop's look while it runs: a user switching the theme, the
resolution or the default font through the settings daemon sees what a fresh start under the
new settings shows (the same scale, client size and colours, every text whole and legible),
while the focus and every text stay as they were and nothing is recalculated."""

from harness import looks, sight, testcase, waiting, x11
from harness.app import App
from harness.desktop import shared_desktop

# The changes, one after another in one running window: the themes, a resolution up and back
# down, a larger font, and from a dark theme back to a light one. The font is announced
# throughout, as desktops' settings daemons do: GTK 2 loads no new theme when the font setting
# goes away in the same change.
START = looks.Look(None, 96, "Sans 10")
CHANGES = [
    looks.Look("Adwaita", 96, "Sans 10"),
    looks.Look("Adwaita-dark", 96, "Sans 10"),
    looks.Look("HighContrast", 96, "Sans 10"),
    looks.Look(None, 144, "Sans 10"),
    looks.Look(None, 96, "Sans 10"),
    looks.Look(None, 96, "Sans 14"),
    looks.Look("Adwaita-dark", 96, "Sans 10"),
    looks.Look("Adwaita", 96, "Sans 10"),
]


class LiveChangesTest(testcase.GuiTestCase):

    @classmethod
    def setUpClass(cls):
        shared_desktop(START, live_settings=True)
        super().setUpClass()

    def test_each_change_looks_like_a_fresh_start(self):
        app = self.start()
        # Results of a recalculation, then the window at rest.
        self.edit("eNikBaseConzDest", "6")
        self.edit("eMixAmt", "250")
        app.rest()
        texts = app.texts()
        area = (0, 0, *self.desktop.look.screen)

        found = []
        for look in CHANGES:
            self.desktop.announce(look)
            fresh = App(self.desktop).start()
            try:
                self.desktop.key("End")
                fresh.focus("eMixAmt")
                fresh.rest()
                expected = sight.look_at(fresh, look.theme, area)
            finally:
                fresh.stop()
            waiting.wait_until(lambda e=expected:
                               x11.window_geometry(app.window)[2:] == e.client[2:],
                               what=lambda e=expected: f"the client size {e.client[2:]} on {look}",
                               timeout=waiting.TIMEOUT)
            app.settle()
            live = sight.look_at(app, look.theme, area)
            print(f"\n{look}: live {live.summary()}\n{' ' * len(str(look))}  fresh "
                  f"{expected.summary()}")
            problems = [f"{check}: {problem}" for check, listed in live.problems.items()
                        for problem in listed]
            if live.client[2:] != expected.client[2:]:
                problems.append(f"client {live.client[2:]}, a fresh start's {expected.client[2:]}")
            # Every control where a fresh start has it, but for those whose texts differ (the
            # results and lFlvMax, which the recalculation changed).
            moved = {key: (place, expected.places[key][0])
                     for key, (place, text) in live.places.items()
                     if key in expected.places and expected.places[key][1] == text
                     and expected.places[key][0] != place}
            if moved:
                problems.append(f"controls not where a fresh start has them (live, fresh): {moved}")
            lower = {key: (round(ratio, 2), round(expected.ratios[key], 2))
                     for key, ratio in live.ratios.items()
                     if key in expected.ratios and abs(ratio / expected.ratios[key] - 1) > 0.05}
            if lower:
                problems.append(f"contrasts unlike a fresh start's (live, fresh): {lower}")
            if app.texts() != texts or not app.has_focus("cbNullCan"):
                problems.append("the texts or the focus changed")
            found += [f"{look}: {problem}" for problem in problems]
        self.assertEqual(app.exception_lines(), [])
        self.assertEqual(found, [])


if __name__ == "__main__":
    testcase.main()
