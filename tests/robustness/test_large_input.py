#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A megabyte pasted into a numeric box: the error dialog comes at once, fits on the screen,
answers from the keyboard, and the program goes on; a number followed by a megabyte of blanks
is read as that number.

A GTK 2 entry holds at most 65,534 characters and cuts a longer paste there; the box's text is
read back after the paste, and the calculator is fed that.
"""

import time

from harness import dialogs, looks, testcase, waiting, x11
from harness.sight import inside

MEGABYTE = 1 << 20
# A generous bound on a hang, not a speed goal: what a person would still call "at once".
PROMPT = 2.0


def message_label(dialog):
    """The label of a dialog that shows its message: its longest text."""
    labels = dialog.atspi.findAllDescendants(
        dialog.accessible, lambda acc: acc.getRole() == dialog.atspi.ROLE_LABEL)
    return max(labels, key=lambda label: label.queryText().characterCount)


class LargeInputTest(testcase.GuiTestCase):

    def paste(self, name, text):
        """Pastes `text` over the whole text of a box with Ctrl+V; returns what the box holds."""
        before = len(self.app.text(name))
        server = self.desktop.set_clipboard(text)
        try:
            self.app.focus(name)
            self.desktop.key("End", "shift+Home", "ctrl+v")
            # The paste is one insertion: once the length has grown, it is complete.
            waiting.wait_until(lambda: self.app.control(name).queryText().characterCount > before,
                               timeout=30, what=f"the pasted megabyte in {name}")
        finally:
            server.terminate()
            server.wait()
        held = self.app.text(name)
        self.assertTrue(text.startswith(held), "the box holds the start of the pasted text")
        print(f"{name} holds {len(held)} of the {len(text)} characters pasted")
        self.headless.set(name, held)
        return held

    def dialog_problems(self, dialog, message):
        """What keeps the error dialog for `message` from being read and answered: the whole
        dialog, frame included, must lie on the screen, and so must its message and every
        button. Collected, so that the rest of a test is checked too."""
        problems = []
        window = self.app.dialog_x_window()
        x, y, width, height = x11.window_geometry(window)
        left, right, top, bottom = x11.frame_extents(window) or (0, 0, 0, 0)
        frame = (x - left, y - top, width + left + right, height + top + bottom)
        if not inside(frame, (0, 0) + looks.SCREEN):
            problems.append(f"the dialog's frame {frame} is not on the screen")
        parts = dict(dialog.buttons())
        parts["message"] = message_label(dialog)
        for name, part in parts.items():
            extents = tuple(part.queryComponent().getExtents(self.app.atspi.DESKTOP_COORDS))
            if not inside(extents, (x, y, width, height)):
                problems.append(f"the dialog's {name} at {extents} lies outside the dialog at "
                                f"{x, y, width, height}")
        if dialog.text() != dialogs.error_text(message):
            problems.append("the dialog does not show the whole message")
        if problems:
            self.desktop.screenshot(self.id() + ".dialog")
        return problems

    def test_a_text_of_300_digits_gives_an_error_dialog_that_fits_on_the_screen(self):
        app = self.start()
        text = "9" * 300
        self.paste("eNikBaseConz", text)
        self.desktop.key("Return")
        self.headless.done("eNikBaseConz")
        dialog = app.wait_dialog()
        waiting.wait_until(app.dialog_x_window, what="the error dialog's window")
        problems = self.dialog_problems(dialog, f'"{text}" is an invalid float')
        dialog.answer_with_enter()
        app.wait_no_dialog()
        self.edit("eNikBaseConz", "25")
        self.assert_like_headless(self.headless, "the editing after the long text")
        self.assertEqual(problems, [], "the error dialog for a text of 300 digits")

    def test_a_megabyte_of_digits_gives_the_error_dialog_at_once_and_the_program_goes_on(self):
        app = self.start()
        text = self.paste("eMixAmt", "1234567890" * (MEGABYTE // 10) + "1234")
        started = time.monotonic()
        self.desktop.key("Return")
        self.headless.done("eMixAmt")
        dialog = app.wait_dialog(timeout=PROMPT)
        waiting.wait_until(app.dialog_x_window, timeout=PROMPT, what="the error dialog's window")
        elapsed = time.monotonic() - started
        print(f"error dialog for a pasted megabyte after {elapsed:.2f} s")
        self.assertLess(elapsed, PROMPT, "the error dialog came too late")

        quoted = f'"{text}" is an invalid float'
        problems = self.dialog_problems(dialog, quoted)

        # OK from the keyboard: the default button takes Enter.
        dialog.answer_with_enter()
        app.wait_no_dialog(timeout=PROMPT)
        waiting.wait_until(app.is_active, what="the main window to be active again")

        # The program goes on: the next editing computes as the calculator does.
        self.edit("eMixAmt", "50")
        self.assert_like_headless(self.headless, "the editing after the megabyte")
        self.assertEqual(self.headless.errors, [quoted], "the calculator's error")
        self.assertEqual(app.exception_lines(), [dialogs.exception_line(quoted)],
                         "the error line on standard output quotes the whole text")
        self.desktop.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0, "exit status after closing the window")
        self.assertEqual(problems, [], "the error dialog for a pasted megabyte")

    def test_a_number_followed_by_a_megabyte_of_blanks_reads_as_the_number(self):
        app = self.start()
        self.paste("eMixAmt", "40" + " " * MEGABYTE)
        started = time.monotonic()
        self.desktop.key("Return")
        self.headless.done("eMixAmt")
        app.wait_text("eMixNull", "40", timeout=PROMPT)
        print(f"results for a megabyte of blanks after {time.monotonic() - started:.2f} s")
        self.assert_like_headless(self.headless, "40 and a megabyte of blanks")
        self.assertEqual(app.exception_lines(), [], "no error")
        self.desktop.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0, "exit status after closing the window")


if __name__ == "__main__":
    testcase.main()
