#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The error dialog for a text that is not a number: its text and title, OK, Cancel, Escape
and its close button, the exit status and the line on standard output."""

import os

from harness import dialogs, programs, testcase, waiting, x11

EMPTY = '"" is an invalid float'  # the error of an empty box


class ErrorDialogTest(testcase.GuiTestCase):

    def raise_empty_box_error(self):
        """Empties eNikBaseConz and presses Enter; returns the error dialog."""
        self.app.replace_text("eNikBaseConz", "")
        self.desktop.key("Return")
        self.headless.set("eNikBaseConz", "")
        self.headless.done("eNikBaseConz")
        dialog = self.app.wait_dialog()
        waiting.wait_until(self.app.exception_lines, timeout=2,
                           what="the error line on standard output when the dialog shows")
        return dialog

    def test_text_title_buttons_and_ok_goes_on_with_the_window_as_left(self):
        app = self.start()
        dialog = self.raise_empty_box_error()
        self.assertEqual(dialog.text(), dialogs.error_text(EMPTY), "the error dialog's text")
        window = waiting.wait_until(app.dialog_x_window, what="the error dialog's X window")
        title = os.path.splitext(os.path.basename(programs.TARVEL))[0]
        self.assertEqual(x11.xprop(window, "_NET_WM_NAME"), f'"{title}"',
                         "the error dialog's title is the executable's name")
        self.assertEqual(sorted(dialog.buttons()), ["Cancel", "OK"], "the dialog's buttons")
        self.assertTrue(dialog.has_icon(), "the error dialog shows an icon")
        self.assert_application_icon(window, "the error dialog")
        self.assertEqual(app.exception_lines()[0], dialogs.exception_line(EMPTY))

        dialog.click("OK")
        app.wait_no_dialog()
        self.assert_like_headless(self.headless, "after OK")
        self.assertEqual(self.headless.errors, ['"" is an invalid float'],
                         "the headless calculator failed the same way")
        self.assertEqual(app.focused(), "eNikBaseConz", "the box keeps the focus")
        self.assertIsNone(app.selection("eNikBaseConz"),
                          "after an error on Enter the box's text is not selected")

        self.edit("eNikBaseConz", "25")
        self.edit("eNikBaseConzDest", "5")
        self.assert_like_headless(self.headless, "the next editing after OK")
        self.assertEqual(app.text("eNikVol"), "20")
        self.assertEqual(app.exception_lines(), [dialogs.exception_line(EMPTY)], "one error in all")

    def test_enter_answers_ok_and_the_dialog_does_not_come_back(self):
        app = self.start()
        dialog = self.raise_empty_box_error()
        dialog.answer_with_enter()
        app.settle()
        self.assertEqual(app.dialogs(), [], "the error dialog came back after Enter")
        self.assertEqual(app.exception_lines(), [dialogs.exception_line(EMPTY)],
                         "the chain ran once")
        self.edit("eNikBaseConz", "20")
        self.assert_like_headless(self.headless, "the next editing after Enter")

    def test_the_text_is_shown_literally(self):
        app = self.start()
        pasted = "<b>1</b> & %s"  # neither markup nor a format
        holder = self.desktop.set_clipboard(pasted)
        try:
            app.replace_text("eMixAmt", "")
            self.desktop.key("ctrl+v")
            app.wait_text("eMixAmt", pasted)
        finally:
            holder.kill()
            holder.wait()
        self.desktop.key("Return")
        dialog = app.wait_dialog()
        self.assertEqual(dialog.text(), dialogs.error_text(f'"{pasted}" is an invalid float'))
        waiting.wait_until(app.exception_lines, timeout=2, what="the error on standard output")
        self.assertEqual(app.exception_lines(),
                         [dialogs.exception_line(f'"{pasted}" is an invalid float')])
        dialog.click("OK")
        app.wait_no_dialog()

    def test_cancel_escape_and_the_close_button_end_with_status_0(self):
        for answer in ("Cancel", "Escape", "alt+F4"):
            with self.subTest(answer=answer):
                app = self.start()
                dialog = self.raise_empty_box_error()
                if answer == "Cancel":
                    dialog.click("Cancel")
                else:
                    dialog.press(answer)
                self.assertEqual(app.wait_exit(), 0, f"exit status after {answer}")
                self.assertIn(dialogs.exception_line(EMPTY), app.stdout_lines,
                              "the error line reached the standard output pipe")
                self.assertEqual(len(app.exception_lines()), 1, app.stdout_lines)


if __name__ == "__main__":
    testcase.main()
