#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the window tests take from the programs, checked without a display: the table of
accessible names in window/README.md and the start-up benchmark's walk against the catalogue,
and texts with backslashes and control characters through the harness's headless calculator
both ways."""

import os
import re
import unittest

from harness import catalogue, programs
from harness.headless import Headless

README = os.path.join(programs.SOURCE_ROOT, "window", "README.md")
STARTUP = os.path.join(programs.SOURCE_ROOT, "bench", "startup")


class CatalogueTest(unittest.TestCase):

    def test_readme_names_every_named_control_as_the_catalogue_does(self):
        with open(README, encoding="utf-8") as readme:
            rows = dict(re.findall(r"^\| `(\w+)` \| (.+?) \|$", readme.read(), re.M))
        self.assertEqual(sorted(rows), sorted(catalogue.ACCESSIBLE_NAMES))
        for name, accessible in catalogue.ACCESSIBLE_NAMES.items():
            with self.subTest(control=name):
                # A label of the field set is named with the number it shows.
                if catalogue.catalogued(name)["kind"] == "label":
                    self.assertTrue(rows[name].startswith(accessible + " "), rows[name])
                else:
                    self.assertEqual(rows[name], accessible)


class StartupBenchmarkTest(unittest.TestCase):
    """bench/startup walks its baseline window (built in plain GTK from the window's design)
    with Tab to recalculate: as the catalogue has the Tab walk."""

    def test_the_watchers_walk_types_into_input_boxes(self):
        with open(os.path.join(STARTUP, "watch.c"), encoding="utf-8") as source:
            code = source.read()
        # From the first box, Tab by Tab, each number typed where the walk stands.
        at = 0
        for tabs, typed in re.findall(r'Tabs\((\d+)\);\s*Type\("(\w+)"\);', code):
            at += int(tabs)
            self.assertIn(catalogue.TAB_ORDER[at], catalogue.INPUTS, f"{typed!r} typed")
        # Each scenario goes back with Shift+Tab from the amount of null base to its box.
        self.assertEqual(catalogue.TAB_ORDER[at], "eNullBaseMix")
        back = dict(re.findall(r'\{"(\w+)", (\d+), \{', code))
        self.assertEqual(catalogue.TAB_ORDER[at - int(back["null"])], "eNullBasePG")
        self.assertEqual(catalogue.TAB_ORDER[at - int(back["nik"])], "eNikBaseConzDest")


class HeadlessTextsTest(unittest.TestCase):

    def test_texts_reach_the_calculator_and_come_back_as_they_were(self):
        # Each text fails to convert, so the calculator's error message quotes it back too.
        for text in ("1\\2", "\\x41", "\tA", "A\n", "a\rb", "\x01\x7f", "\\", "Qualität \\n"):
            with self.subTest(text=text):
                headless = Headless()
                headless.set("eNikBaseConz", text)
                headless.done("eNikBaseConz")
                texts, _, _ = headless.dump()
                self.assertEqual(texts["eNikBaseConz"], text)
                self.assertEqual(headless.errors, [f'"{text}" is an invalid float'])


class RuleAnswersTest(unittest.TestCase):
    """The window tests' questions about the program's rules carry any text there and back."""

    def test_texts_reach_the_rules_and_come_back_as_they_were(self):
        for text in ("1\\2", "\\x41", "\tA", "A\n", "a b", "Qualität \\n"):
            with self.subTest(text=text):
                line, dialog = catalogue.error_report(text)
                self.assertTrue(line.endswith(" " + text), line)
                self.assertTrue(dialog.startswith(text + "."), dialog)
                name = catalogue.accessible_name("lFlvMax", text)
                self.assertTrue(name.endswith(" " + text), name)
                self.assertEqual(catalogue.named_label(name, text), "lFlvMax")
                said = catalogue.announcement([("eMixNik", text), ("eMixNull", text)])
                self.assertEqual(said.count(text), 2, said)
                self.assertTrue(said.endswith(" " + text), said)


if __name__ == "__main__":
    unittest.main()
