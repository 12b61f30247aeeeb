#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A long random run of the real window: keys, pastes, caret moves, Enter, Tab and Shift+Tab,
clicks on labels, boxes and the check box, every dialog answered with OK or closed.

Each step is predicted from what the window shows before it (the box's text, caret and
selection, the key filter's rules, where the focus goes) and checked as it lands. Every
editing done the run causes, and every click of the check box, goes into a script for the
headless calculator with the text its box held; the window's texts must equal the
calculator's after every step that recalculates, a conversion error must come exactly where
the calculator raises one, and the program must end with status 0 when its window is closed.

TARVEL_SOAK_ACTIONS sets the number of steps (default 1000), TARVEL_SOAK_SEED the seed (default
1215, so that the test command is repeatable; any other seed explores further). The seed, every step and the script go to the artifacts folder.
"""

import os
import random
import time

from harness import catalogue, dialogs, looks, programs, testcase, waiting
from harness.desktop import Desktop
from harness.headless import Headless

ACTIONS = int(os.environ.get("TARVEL_SOAK_ACTIONS", "1000"))
SEED = int(os.environ.get("TARVEL_SOAK_SEED", "1215"))

CHECK = "cbNullCan"
# Characters typed, weighted towards what makes numbers; the filter refuses some of them.
TYPED = "0123456789" * 3 + "..AA" + "-e, x+ä"
PASTES = ["12", "-3,5", " 7 ", "1e3", "0.5", "abc", "1e4000", "A", "\t5", "-0", "150",
          "9" * 300, "", "1E-4950", ".5e1"]
# Whole numbers typed over a box's text, so that the run keeps coming back to valid inputs.
NUMBERS = ["20", "6", "50", "100", "10", "0", "99.5", "1.5", "3", "250", "12.5", "150",
           "0.333333333333333", "19", "007"]
ERROR_ANSWERS = ["OK", "Return"]
MESSAGE_ANSWERS = ["OK", "Return", "Escape", "alt+F4"]


def filter_message(text, sel_start, key):
    """The key filter's message for `key` typed into a numeric box, or None to let it in."""
    return catalogue.typed_complaint(text, sel_start, key)


class SoakTest(testcase.GuiTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The boxes typed into: the numeric input boxes, with the key filter, and the free text
        # box.
        cls.inputs = catalogue.INPUTS
        cls.typed_into = catalogue.INPUTS + catalogue.FREE_TEXTS
        # Labels whose caption never changes, to click on.
        cls.labels = sorted({c["text"] for c in catalogue.CATALOGUE
                             if c["kind"] == "label" and c["field"] is None})

    def setUp(self):
        super().setUp()
        self.rng = random.Random(SEED)
        self.calc = Headless()
        os.makedirs(programs.ARTIFACTS, exist_ok=True)
        self.log_path = os.path.join(programs.ARTIFACTS, f"soak-{SEED}.log")
        self.log_file = open(self.log_path, "w", encoding="utf-8")  # noqa: SIM115
        self.steps = []
        self.typed = set()
        self.problems = []
        self.clip = None
        self.clip_server = None

    def tearDown(self):
        self.log_file.close()
        with open(os.path.join(programs.ARTIFACTS, f"soak-{SEED}.script"), "w",
                  encoding="utf-8") as script:
            script.write("\n".join(self.calc.script + ["dump"]) + "\n")
        if self.clip_server:
            self.clip_server.terminate()
            self.clip_server.wait()
        super().tearDown()

    def log(self, line):
        self.steps.append(line)
        self.log_file.write(line + "\n")

    def fail_step(self, what):
        recent = "\n  ".join(self.steps[-15:])
        self.fail(f"seed {SEED}, step {len(self.steps)}: {what}\n last steps:\n  {recent}\n"
                  f" log: {self.log_path}")

    # What the window shows.

    def box_state(self, name):
        """(text, selection start, selection end) of a box; start == end is the caret."""
        text = self.app.control(name).queryText()
        value = text.getText(0, text.characterCount)
        if text.getNSelections():
            start, end = text.getSelection(0)
            if start != end:
                return value, min(start, end), max(start, end)
        return value, text.caretOffset, text.caretOffset

    def visible_tab_order(self):
        hidden = set(catalogue.HIDEABLE) if self.checked else set()
        return [name for name in catalogue.TAB_ORDER if name not in hidden]

    def wait(self, probe, what, timeout=waiting.TIMEOUT):
        try:
            return waiting.wait_until(probe, timeout=timeout, what=what)
        except waiting.GuiError as error:
            self.fail_step(str(error))

    def compare(self, context):
        """The window's texts, visibility and tick come to equal the calculator's."""
        texts, visible, checked = self.calc.dump()

        # A box typed into since its editing was last done holds what the calculator has not
        # been told yet.
        for name in self.typed:
            texts.pop(name, None)

        def diff():
            found = testcase.differences(self.app.texts(), texts)
            found += [f"{name} visible {not value}" for name, value in visible.items()
                      if self.app.visible(name) != value]
            if self.app.checked(CHECK) != checked[CHECK]:
                found.append(f"{CHECK} ticked {not checked[CHECK]}")
            return found

        try:
            waiting.wait_until(lambda: not diff(), what="the calculator's results")
        except waiting.GuiError:
            self.fail_step(f"{context}: the window differs from the calculator:\n  "
                           + "\n  ".join(diff()))
        self.no_dialog_now(context)

    # Dialogs.

    def answer(self, expected_text, answers):
        dialog = self.wait(lambda: (self.app.dialogs() or [None])[0],
                           f"a dialog saying {expected_text!r}")
        seen = dialog.text()
        if seen != expected_text:
            self.fail_step(f"the dialog says {seen!r}, expected {expected_text!r}")
        how = self.rng.choice(answers)
        if how == "OK":
            x, y = self.app.centre(dialog.buttons()["OK"])
            if not (0 <= x < looks.SCREEN[0] and 0 <= y < looks.SCREEN[1]):
                # Noted, and answered from the keyboard so that the run goes on.
                self.problems.append(f"step {len(self.steps)}: the OK button of the dialog "
                                     f"saying {seen[:60]!r}... lies off the screen at {x}, {y}")
                how = "Return"
        self.log(f"  answered with {how}")
        try:
            dialog.answer(how)
            waiting.wait_until(self.app.is_active, what="the main window to be active again")
        except waiting.GuiError as error:
            self.fail_step(f"answering the dialog with {how}: {error}")

    def no_dialog_now(self, context):
        if self.app.dialogs():
            self.fail_step(f"{context}: an unexpected dialog {self.app.dialogs()[0].text()!r}")

    # Editing done, the check box.

    def editing_done(self, name, text, action, compare=True):
        """An editing done of `name` holding `text` caused by `action`; True if it raised the
        conversion error (answered by now). Without `compare` the caller checks the results
        once the rest of the action has landed."""
        if name not in self.inputs:
            return False
        self.log(f"  done {name} holding {text!r}")
        self.typed.discard(name)
        self.calc.set(name, text)
        self.calc.done(name)
        error = self.calculated()
        if error:
            self.answer(dialogs.error_text(error), ERROR_ANSWERS)
            return True
        if compare:
            self.compare(f"{action} in {name}")
        return False

    def calculated(self):
        """Runs the calculator's script so far; returns the conversion error its last events
        raised, or None."""
        before = len(self.calc.errors)
        self.calc.dump()
        return self.calc.errors[-1] if len(self.calc.errors) > before else None

    def toggled(self, expect):
        self.wait(lambda: self.app.checked() == expect, f"the check box ticked: {expect}")
        self.checked = expect
        self.calc.click(CHECK)
        error = self.calculated()
        if error:
            self.answer(dialogs.error_text(error), ERROR_ANSWERS)
        self.compare("the click of the check box")

    def refocus(self):
        """After an error dialog the focus is wherever the program left it."""
        self.focus = self.wait(self.app.focused, "a control with the focus")

    # The steps.

    def changed(self, name, after):
        """The text of `name` should now be `after`, typed by the user."""
        self.wait(lambda: self.app.text(name) == after, f"{name} to show {after!r}")
        if name in self.inputs:
            self.typed.add(name)

    def type_key(self, key):
        name = self.focus
        if name == CHECK:
            self.log("space on the check box")
            self.desktop.key("space")
            self.toggled(not self.checked)
            return
        text, start, end = self.box_state(name)
        self.log(f"type {key!r} into {name} holding {text!r} [{start}:{end}]")
        Desktop.type(key)
        if name in self.inputs:
            message = filter_message(text, start, key)
            if message:
                self.answer(message, MESSAGE_ANSWERS)
                self.wait(lambda: self.app.text(name) == text, f"{name} to keep {text!r}")
                return
        after = text[:start] + key + text[end:] if name in self.typed_into else text
        self.changed(name, after)

    def retype(self):
        """Selects the whole text of an input box from the keyboard and types a number."""
        name = self.focus
        if name not in self.inputs:
            return
        text = self.app.text(name)
        self.log(f"select all of {name} holding {text!r}")
        self.desktop.key("End", "shift+Home")
        self.wait(lambda: self.box_state(name)[1:] == (0, len(text)),
                  f"{name}'s whole text selected")
        for key in self.rng.choice(NUMBERS):
            self.type_key(key)

    def backspace(self):
        name = self.focus
        if name == CHECK:
            return
        text, start, end = self.box_state(name)
        self.log(f"BackSpace in {name} holding {text!r} [{start}:{end}]")
        self.desktop.key("BackSpace")
        if name not in self.typed_into:
            after = text
        elif start != end:
            after = text[:start] + text[end:]
        else:
            after = text[:max(start - 1, 0)] + text[start:]
        self.changed(name, after)

    def paste(self):
        name = self.focus
        if name == CHECK:
            return
        clip = self.rng.choice(PASTES)
        if clip != self.clip:
            if self.clip_server:
                self.clip_server.terminate()
                self.clip_server.wait()
            self.clip_server = self.desktop.set_clipboard(clip) if clip else None
            self.clip = clip if clip else None
        if self.clip is None:
            return
        text, start, end = self.box_state(name)
        self.log(f"paste {clip!r} into {name} holding {text!r} [{start}:{end}]")
        self.desktop.key("ctrl+v")
        after = text[:start] + clip + text[end:] if name in self.typed_into else text
        self.changed(name, after)

    def caret(self):
        name = self.focus
        if name == CHECK:
            return
        text, start, end = self.box_state(name)
        key = self.rng.choice(["Home", "End", "shift+Home"] if start == end else ["Home", "End"])
        self.log(f"{key} in {name} holding {text!r} [{start}:{end}]")
        self.desktop.key(key)
        want = {"Home": (0, 0), "End": (len(text), len(text)), "shift+Home": (0, start)}[key]
        self.wait(lambda: self.box_state(name)[1:] == want, f"{name}'s selection at {want}")

    def enter(self):
        name = self.focus
        if name == CHECK:
            return
        text = self.app.text(name)
        self.log(f"Return in {name} holding {text!r}")
        self.desktop.key("Return")
        if self.editing_done(name, text, "Return"):
            self.refocus()
        elif name in self.inputs:
            # The chain may have written the box back.
            whole = len(self.app.text(name))
            if whole:
                self.wait(lambda: self.box_state(name)[1:] == (0, whole),
                          f"{name}'s whole text selected after Return")

    def tab(self):
        order = self.visible_tab_order()
        index = order.index(self.focus)
        backwards = self.rng.random() < 0.3
        target = index - 1 if backwards else index + 1
        if not 0 <= target < len(order):
            return
        name = self.focus
        text = self.app.text(name) if name != CHECK else ""
        key = "shift+Tab" if backwards else "Tab"
        self.log(f"{key} from {name} holding {text!r}")
        self.desktop.key(key)
        if self.editing_done(name, text, key):
            self.refocus()
            return
        self.focus = order[target]
        self.wait(lambda: self.app.has_focus(self.focus), f"the focus in {self.focus}")
        if self.focus != CHECK:
            whole = len(self.app.text(self.focus))
            if whole:
                self.wait(lambda: self.box_state(self.focus)[1:] == (0, whole),
                          f"{self.focus}'s whole text selected after {key}")

    def click_label(self):
        caption = self.rng.choice(self.labels)
        name = self.focus
        text = self.app.text(name) if name != CHECK else ""
        self.log(f"click on the label {caption!r}, the focus in {name} holding {text!r}")
        self.desktop.click(*self.label_places[caption])
        if self.editing_done(name, text, f"a click on {caption!r}"):
            self.refocus()
        elif name in self.inputs:
            self.wait(lambda: self.app.has_focus(name), f"the focus to stay in {name}")

    def click_box(self):
        target = self.rng.choice([n for n in self.visible_tab_order() if n != CHECK])
        name = self.focus
        text = self.app.text(name) if name != CHECK else ""
        self.log(f"click into {target}, the focus in {name} holding {text!r}")
        self.desktop.click(*self.places[target])
        if target != name and self.editing_done(name, text, f"a click into {target}"):
            self.refocus()
            return
        self.focus = target
        self.wait(lambda: self.app.has_focus(target), f"the focus in {target}")

    def click_check(self):
        name = self.focus
        text = self.app.text(name) if name != CHECK else ""
        self.log(f"click on the check box, the focus in {name} holding {text!r}")
        was = self.checked
        self.desktop.click(*self.places[CHECK])
        if name != CHECK and self.editing_done(name, text, "a click on the check box",
                                               compare=False):
            # Whether the click still ticks the box after the dialog is the platform's
            # matter; the calculator follows what the window shows.
            self.app.settle()
            self.log(f"  the check box ticked after the dialog: {self.app.checked()}")
            if self.app.checked() != was:
                self.toggled(not was)
            self.refocus()
            return
        self.toggled(not was)
        self.focus = CHECK

    def test_random_run(self):
        started = time.monotonic()
        self.log(f"seed {SEED}, {ACTIONS} steps")
        print(f"seed {SEED}, {ACTIONS} steps, log {self.log_path}")
        app = self.start()
        self.places = {name: app.centre(app.control(name)) for name in catalogue.TAB_ORDER}
        self.label_places = {caption: app.centre(app.labels(caption)[0])
                             for caption in self.labels}
        self.checked = False
        self.focus = self.wait(app.focused, "the first focus")
        steps = [(self.type_key, 30), (self.backspace, 6), (self.paste, 5), (self.caret, 5),
                 (self.retype, 8), (self.enter, 10), (self.tab, 14), (self.click_label, 6), (self.click_box, 12),
                 (self.click_check, 3)]
        actions, weights = zip(*steps)
        for number in range(1, ACTIONS + 1):
            action = self.rng.choices(actions, weights)[0]
            if action == self.type_key:
                self.type_key(self.rng.choice(TYPED))
            else:
                action()
            if number % 100 == 0:
                self.compare(f"after step {number}")
        self.compare("at the end")
        self.desktop.key("alt+F4")
        status = app.wait_exit()
        self.assertEqual(len(app.exception_lines()), len(self.calc.errors),
                         "one error line on standard output per conversion error")
        elapsed = time.monotonic() - started
        events = sum(1 for line in self.calc.script if line.startswith(("done", "click")))
        summary = (f"soak: seed {SEED}, {ACTIONS} steps in {elapsed:.0f} s, {events} events "
                   f"recalculated, {len(self.calc.errors)} conversion errors, exit status "
                   f"{status}")
        print(summary)
        self.log(summary)
        self.assertEqual(status, 0, "exit status after closing the window")
        self.assertFalse(self.problems, f"{len(self.problems)} problems on the way, the first: "
                         + "\n".join(self.problems[:3]))


if __name__ == "__main__":
    testcase.main()
