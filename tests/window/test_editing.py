#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""When the editing of a box is done, the check box's click, canister mode and Tab order.

A box holding "A" makes every run of its chain fail with the conversion error, so the error
dialogs and the "TApplication.HandleException" lines on standard output count the runs.
TARVEL_INPUT_METHOD names the input-method framework the keys go through
(harness/input_methods.py).
"""

import subprocess

from harness import catalogue, dialogs, testcase, waiting
from harness.desktop import Desktop

# Keys go in as one burst each, without pauses, the way a person types a number and Enter.
Desktop.pause_ms = 0


class EditingDoneTest(testcase.GuiTestCase):

    def answer_errors(self, keys, box):
        """Presses each key in `box`, expects exactly one more error per key, answers OK."""
        for count, key in enumerate(keys, start=1):
            self.app.wait_focus(box)
            self.desktop.key(key)
            dialog = self.app.wait_dialog()
            waiting.wait_until(lambda n=count: len(self.app.exception_lines()) >= n,
                               what=f"error number {count} on standard output")
            self.assertEqual(len(self.app.exception_lines()), count,
                             f"after {keys[:count]}: errors {self.app.exception_lines()}")
            dialog.click("OK")
            self.app.wait_no_dialog()
        self.app.settle()
        self.assertEqual(len(self.app.exception_lines()), len(keys),
                         f"{keys} each ran the chain once: {self.app.exception_lines()}")
        self.assertEqual(self.app.dialogs(), [], "no further dialog")

    def test_typical_event_computes_on_enter_and_selects_the_text(self):
        app = self.start()
        self.edit("eNikBasePG", "50")
        self.assert_like_headless(self.headless, "20 mg/ml with 50 % PG")

        app.replace_text("eNikBaseConzDest", "6")
        app.settle()
        self.assert_texts({"eNikVol": "0", "lFlvMax": "100", "eNikBasePGDest": "0",
                           "eMixNik": "0"}, "typing '6' computes nothing")

        self.desktop.key("Return")
        self.headless.set("eNikBaseConzDest", "6")
        self.headless.done("eNikBaseConzDest")
        app.wait_text("eNikVol", "30")
        self.assert_texts({"eNikBaseVG": "50", "eNikBasePGDest": "15", "eNikBaseVGDest": "15",
                           "eNikVol": "30", "lFlvMax": "70", "eMixNik": "30", "eMixFlv": "0",
                           "eMixNull": "70", "eMixPG": "85", "eMixVG": "15", "eMixFlow": "0"},
                          "after Enter in eNikBaseConzDest")
        self.assert_like_headless(self.headless, "after Enter in eNikBaseConzDest")
        waiting.wait_until(lambda: app.selection("eNikBaseConzDest") == (0, 1),
                           what=lambda: f"'6' selected after Enter (selection "
                                        f"{app.selection('eNikBaseConzDest')})")
        self.assertEqual(app.focused(), "eNikBaseConzDest", "Enter keeps the focus")
        self.assert_no_error("the typical event")

    def test_enter_enter_and_tab_each_end_the_editing_and_typing_does_not(self):
        app = self.start()
        app.replace_text("eNikBaseConzDest", "A")
        app.settle()
        self.assertEqual(app.exception_lines(), [], "typing 'A' ran no chain")
        self.assertEqual(app.dialogs(), [], "typing 'A' ran no chain")
        self.answer_errors(["Return", "Return", "Tab"], "eNikBaseConzDest")
        self.assertEqual(app.exception_lines(),
                         [dialogs.exception_line('"A" is an invalid float')] * 3)

    def test_enter_typed_right_after_the_text_reads_the_whole_text(self):
        # "A" in the box fails any run of the chain that comes before the "6" has reached it.
        app = self.start()
        self.edit("eNikBasePG", "50")
        app.replace_text("eNikBaseConzDest", "A")
        self.desktop.key("BackSpace", "6", "Return", "Return")
        self.headless.set("eNikBaseConzDest", "6")
        self.headless.done("eNikBaseConzDest")
        self.headless.done("eNikBaseConzDest")
        self.assert_like_headless(self.headless, "after BackSpace, '6', Enter, Enter")
        self.assert_no_error("BackSpace, '6', Enter, Enter in one burst")
        self.assertEqual(app.selection("eNikBaseConzDest"), (0, 1), "Enter selects the text")
        # Each Enter, typed in a burst, ends the editing once.
        app.replace_text("eNikBaseConzDest", "A")
        self.answer_errors(["Return", "KP_Enter"], "eNikBaseConzDest")

    def test_enter_with_modifiers_and_shift_tab_end_the_editing(self):
        self.start()
        self.app.replace_text("eMixAmt", "A")
        self.answer_errors(["shift+Return", "ctrl+Return", "alt+Return", "KP_Enter",
                            "shift+Tab"], "eMixAmt")

    def test_tab_and_shift_tab_end_the_editing_and_select_the_next_box(self):
        app = self.start()
        self.edit("eNikBaseConzDest", "6", finish="Tab")
        app.wait_focus("eNikBasePGDest")
        self.assert_like_headless(self.headless, "after '6' and Tab")
        self.assertEqual(app.text("eNikVol"), "30")
        self.assertEqual(app.selection("eNikBasePGDest"), (0, 2),
                         "the box reached by Tab has its text selected")

        self.desktop.key("shift+Tab")
        app.wait_focus("eNikBaseConzDest")
        self.assertEqual(app.selection("eNikBaseConzDest"), (0, 1),
                         "the box reached by Shift+Tab has its text selected")
        app.focus("eNikBasePG")
        app.settle()
        self.assertIsNone(app.selection("eNikBasePG"), "a click into a box selects nothing")
        self.assert_no_error("Tab and Shift+Tab")

    def test_a_click_on_a_label_ends_the_editing_and_keeps_the_focus(self):
        app = self.start()
        for caption, label, amount in ((catalogue.caption("lmixAll"), None, "50"),
                                       (None, "lFlvMax", "80"),
                                       (catalogue.caption("lmixAmt"), None, "12.5")):
            app.replace_text("eMixAmt", amount)
            app.settle()
            self.assertNotEqual(app.text("eMixNull"), amount, "typing computes nothing")
            if caption:
                app.click_label(caption)
            else:
                app.click_control(label)
            self.headless.set("eMixAmt", amount)
            self.headless.done("eMixAmt")
            self.assert_like_headless(self.headless, f"after a click on {caption or label}")
            app.settle()
            self.assertEqual(app.focused(), "eMixAmt",
                             f"the focus stays in eMixAmt after a click on {caption or label}")
        self.assert_no_error("label clicks")

    def test_a_click_on_a_read_only_box_ends_the_editing(self):
        app = self.start()
        app.replace_text("eFlvConz", "10")
        app.click_control("eFlvPGDest")
        app.wait_focus("eFlvPGDest")
        self.headless.set("eFlvConz", "10")
        self.headless.done("eFlvConz")
        self.assert_like_headless(self.headless, "after a click on eFlvPGDest")
        self.assertEqual(app.text("eFlvPGDest"), "10")

    def test_a_read_only_box_takes_no_typing(self):
        app = self.start()
        app.focus("eNikVol")
        self.desktop.type("5")
        self.desktop.key("Home", "Delete", "End", "BackSpace")
        app.settle()
        self.assertEqual(app.text("eNikVol"), "0", "typing into the read-only eNikVol")
        self.assert_no_error("typing into eNikVol")

    def test_check_box_click_ends_the_editing_before_it_toggles(self):
        # In canister mode every run of the null base chain writes "0" into eNullBaseMix. With
        # "A" typed there, the editing done that the click first runs (still in canister mode)
        # puts the "0" back, so the own-mix run of the click that follows reads a number.
        # Either run alone, or the two the other way round, would read "A" and fail.
        app = self.start()
        app.click_control("cbNullCan")
        waiting.wait_until(lambda: app.checked(), what="cbNullCan ticked")
        self.headless.click()
        self.assert_like_headless(self.headless, "canister mode")

        app.replace_text("eNullBaseMix", "A")
        app.click_control("cbNullCan")
        waiting.wait_until(lambda: not app.checked(), what="cbNullCan unticked")
        self.headless.set("eNullBaseMix", "A")
        self.headless.done("eNullBaseMix")
        self.headless.click()
        self.assert_no_error("the click on cbNullCan with 'A' typed in eNullBaseMix")
        self.assert_like_headless(self.headless, "own-mix mode after the click")
        self.assertEqual(app.text("eNullBaseMix"), "0")

    def test_switching_to_another_window_and_back_runs_nothing(self):
        app = self.start()
        app.replace_text("eNikBaseConzDest", "A")
        other = subprocess.Popen(["xmessage", "-geometry", "+100+100", "anderes Fenster"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            waiting.wait_until(lambda: not app.is_active(), what="the other window to be active")
            self.assert_no_error("another window became active")
            app.click_title_bar()
            waiting.wait_until(app.is_active, what="the window to be active again")
            app.wait_focus("eNikBaseConzDest")
            self.assert_no_error("the window became active again")
        finally:
            other.kill()
            other.wait()
        self.answer_errors(["Return"], "eNikBaseConzDest")


class TabOrderTest(testcase.GuiTestCase):

    def walk_tab_order(self, order):
        """Tabs from the focused control through `order`, then Shift+Tabs back."""
        app = self.app
        steps = list(zip(order, order[1:]))
        for key, path in (("Tab", steps), ("shift+Tab", [(b, a) for a, b in reversed(steps)])):
            for start, goal in path:
                self.desktop.key(key)
                waiting.wait_until(lambda g=goal: app.has_focus(g),
                                   what=lambda k=key, s=start, g=goal:
                                   f"{k} from {s} to reach {g} (the focus is in {app.focused()})")
                if key == "Tab" and goal.startswith("e"):
                    length = len(app.text(goal))
                    self.assertEqual(app.selection(goal), (0, length) if length else None,
                                     f"{goal} reached by Tab has its whole text selected")

    def test_tab_visits_every_box_and_the_check_box_group_by_group(self):
        app = self.start()
        app.wait_focus("eNikBaseConz")
        self.walk_tab_order(catalogue.TAB_ORDER)
        self.assert_no_error("walking the Tab order")
        self.assert_like_headless(self.headless, "after walking the Tab order")

    def test_canister_mode_hides_three_boxes_and_tab_skips_them(self):
        app = self.start()
        app.click_control("cbNullCan")
        waiting.wait_until(app.checked, what="cbNullCan ticked")
        self.headless.click()
        self.assert_like_headless(self.headless, "canister mode")
        for name in catalogue.HIDEABLE:
            self.assertFalse(app.visible(name), f"{name} is hidden in canister mode")
        for caption in (catalogue.caption(catalogue.catalogued(name)["row_label"])
                        for name in catalogue.HIDEABLE):
            showing = [label.getState().contains(app.atspi.STATE_SHOWING)
                       for label in app.labels(caption)]
            self.assertTrue(showing and all(showing), f"the label {caption!r} stays visible")

        app.focus("eNullBasePG")
        order = catalogue.TAB_ORDER
        null_order = [name for name in order[order.index("eNullBasePG"):
                                             order.index("cbNullCan") + 1]
                      if name not in catalogue.HIDEABLE]
        self.walk_tab_order(null_order)

        app.click_control("cbNullCan")
        waiting.wait_until(lambda: not app.checked(), what="cbNullCan unticked")
        self.headless.click()
        self.assert_like_headless(self.headless, "own-mix mode again")
        for name in catalogue.HIDEABLE:
            self.assertTrue(app.visible(name), f"{name} is shown again in own-mix mode")
        app.focus("eNullBasePG")
        self.walk_tab_order(["eNullBasePG", "eNullBaseVG", "eNullBasePGQual",
                             "eNullBaseVGQual", "eNullBaseFlow"])
        self.assert_no_error("canister mode")

    def test_the_check_box_toggles_from_the_keyboard(self):
        app = self.start()
        app.focus("eNullMixFlow")
        self.desktop.key("Tab")
        app.wait_focus("cbNullCan")
        for ticked in (True, False):
            self.desktop.key("space")
            waiting.wait_until(lambda t=ticked: app.checked() == t,
                               what=f"cbNullCan ticked {ticked}")
            self.headless.click()
            self.assert_like_headless(self.headless, f"Space on cbNullCan, ticked {ticked}")
            for name in catalogue.HIDEABLE:
                self.assertEqual(app.visible(name), not ticked, f"{name} visible")

    def test_own_mix_and_canister_results_equal_the_calculators(self):
        app = self.start()
        for name, text in (("eNullBasePG", "30"), ("eNullBasePGQual", "99"),
                           ("eNullBaseVGQual", "98"), ("eNullBaseFlow", "5"),
                           ("eNullBaseMix", "200"), ("eNikBasePG", "50"),
                           ("eNikBaseConzDest", "6"), ("eFlvConz", "10")):
            self.edit(name, text, finish="Tab")
        self.assert_like_headless(self.headless, "the recipe in own-mix mode")
        self.assert_texts({"eMixPG": "41.8", "eMixVG": "54.2", "eMixFlow": "4.02"},
                          "the recipe in own-mix mode")
        app.click_control("cbNullCan")
        self.headless.click()
        self.assert_like_headless(self.headless, "the recipe in canister mode")
        self.assert_texts({"eMixPG": "43", "eMixVG": "54", "eMixFlow": "3",
                           "eNullBaseMix": "0"}, "the recipe in canister mode")


if __name__ == "__main__":
    testcase.main()
