#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The key filter of the numeric input boxes, typed with real key events, and its message
dialog; paste, copy and the free text box eFlvBrand. TARVEL_INPUT_METHOD names the input-method
framework the keys go through (harness/input_methods.py)."""

from harness import dialogs, testcase, waiting, x11
from harness.desktop import Desktop

BOX = "eNikBaseConzDest"

# Keys go in as one burst each, without pauses, the way a person types a number.
Desktop.pause_ms = 0


def press(desktop, key):
    """Types a single character as it is; any other name is a key (xdotool's names), and
    several names separated by blanks are keys pressed one after the other."""
    if len(key) == 1:
        desktop.type(key)
    else:
        desktop.key(*key.split())


# Box text before, where the caret is ("end", "start", or "all" selected), the key, the
# message (None: no message), the box's text afterwards.
KEY_TABLE = [
    ("12", "end", ".", None, "12."),
    ("12.5", "end", ".", "Falsche Eingabe: twice .", "12.5"),
    ("12", "end", ",", "Falsches Zeichen: 44", "12"),
    ("12", "end", "-", "Falsches Zeichen: 45", "12"),
    ("12", "end", "space", "Falsches Zeichen: 32", "12"),
    ("12", "end", "a", "Falsches Zeichen: 97", "12"),
    ("12", "end", "e", "Falsches Zeichen: 101", "12"),
    ("12", "end", "Escape", "Falsches Zeichen: 27", "12"),
    ("12", "end", "ctrl+c", "Falsches Zeichen: 3", "12"),
    ("12", "end", "ä", "Falsches Zeichen: 63", "12"),
    ("12", "end", "€", "Falsches Zeichen: 63", "12"),
    ("12", "end", "BackSpace", None, "1"),
    ("", "end", "A", None, "A"),
    ("5", "end", "A", "Nicht erlaubtes Zeichen: A", "5"),
    ("5", "start", "A", None, "A5"),
    ("A5", "start", "A", "Falsche Eingabe: twice A", "A5"),
    ("A5", "end", "A", "Falsche Eingabe: twice A", "A5"),
    ("100", "all", "A", None, "A"),
    ("1.5", "all", ".", "Falsche Eingabe: twice .", "1.5"),
    ("12", "end", "KP_5", None, "125"),
    ("12", "end", "KP_Decimal", None, "12."),
    ("12", "end", "KP_Subtract", "Falsches Zeichen: 45", "12"),
    ("12", "all", "ctrl+x", "Falsches Zeichen: 24", "12"),
    ("12", "end", "ctrl+z", "Falsches Zeichen: 26", "12"),
    ("12", "start", "Delete", None, "2"),
    ("12", "end", "Left", None, "12"),
]

# On a German keyboard, with the number lock on and the menu key as the Compose key: the box,
# then as in KEY_TABLE. The keypad's decimal key gives KP_Separator there, a comma. Dead keys and
# Compose sequences are put together by the input method, which commits the result.
GERMAN_TABLE = [
    (BOX, "", "end", "KP_1 KP_2 KP_Separator KP_5", None, "12.5"),
    (BOX, "1.5", "all", "KP_Separator", "Falsche Eingabe: twice .", "1.5"),
    (BOX, "12", "end", "comma", "Falsches Zeichen: 44", "12"),
    (BOX, "12", "end", "dead_circumflex 5", "Falsches Zeichen: 63", "12"),
    (BOX, "12", "all", "Multi_key 1 2", "Falsches Zeichen: 63", "12"),
    (BOX, "12", "end", "dead_circumflex dead_circumflex", "Falsches Zeichen: 94", "12"),
    ("eFlvBrand", "12", "end", "KP_Separator dead_circumflex 5 Multi_key 1 2", None, "12,⁵½"),
]

# The four ways to close the message dialog, taken in turn.
CLOSERS = ["OK", "Return", "Escape", "alt+F4"]

# Keys typed in one burst into an empty box: the characters before a refused key reach the box
# first, in order; the keys after it, typed while its message opens, go nowhere. The message,
# the box's text afterwards.
BURSTS = [
    ("1 2 comma 5", "Falsches Zeichen: 44", "12"),
    ("1 period 5 period 7", "Falsche Eingabe: twice .", "1.5"),
    ("A 3 A 4", "Falsche Eingabe: twice A", "A3"),
    ("5 A BackSpace", "Nicht erlaubtes Zeichen: A", "5"),
]


class KeyFilterTest(testcase.GuiTestCase):

    def prepare(self, text, caret, box=BOX):
        app = self.app
        app.replace_text(box, text)
        # Seen to arrive: an input method may hand the keys on later.
        if caret == "start":
            self.desktop.key("Home")
            waiting.wait_until(lambda: app.caret(box) == 0, what="Home to reach the box")
        elif caret == "all":
            self.desktop.key("End", "shift+Home")
            waiting.wait_until(lambda: not text or app.selection(box) == (0, len(text)),
                           what="shift+Home to select the text")

    def test_the_key_table(self):
        app = self.start()
        failures = []
        closers = iter(CLOSERS * len(KEY_TABLE))
        dialog_checked = False
        for number, (before, caret, key, message, after) in enumerate(KEY_TABLE):
            row = f"box {before!r} (caret {caret}), key {key!r}"
            closer = next(closers) if message is not None else "OK"
            try:
                failure = self.key_row(before, caret, key, message, after, closer,
                                       check_dialog=message is not None and not dialog_checked)
                dialog_checked = dialog_checked or message is not None
            except waiting.GuiError as error:
                failure = str(error)
                self.desktop.screenshot(f"{self.id()}.row{number}")
                for dialog in app.dialogs():
                    dialog.click("OK")
            if failure:
                failures.append(f"{row}, message closed with {closer}: {failure}")
            # No message dialog, however closed, ends the editing: nothing is recomputed.
            if app.text("eNikVol") != "0" or app.exception_lines():
                failures.append(f"{row}: a chain ran (eNikVol {app.text('eNikVol')!r}, "
                                f"errors {app.exception_lines()})")
                break
        if failures:
            self.fail(f"{len(failures)} of {len(KEY_TABLE)} rows differ:\n  "
                      + "\n  ".join(failures))

    def key_row(self, before, caret, key, message, after, closer, check_dialog, box=BOX):
        """One row of the table; returns what differs, or None."""
        app = self.app
        self.prepare(before, caret, box)
        caret_before = app.caret(box)
        press(self.desktop, key)
        seen = None
        if message is not None:
            dialog = app.wait_dialog()
            seen = dialog.text()
            if check_dialog:
                self.check_message_dialog(dialog)
            dialog.answer(closer)
        else:
            app.settle()
            dialogs = app.dialogs()
            if dialogs:
                seen = dialogs[0].text()
                dialogs[0].answer("OK")
        try:
            app.wait_text(box, after, timeout=2)
        except waiting.GuiError:
            pass
        text = app.text(box)
        if seen != message or text != after:
            return f"expected message {message!r} and text {after!r}, saw {seen!r} and {text!r}"
        if message is not None:
            try:
                app.wait_focus(box)  # back from the closed dialog
            except waiting.GuiError:
                return f"the focus left the box for {app.focused()}"
            if caret != "all" and app.caret(box) != caret_before:
                return f"the caret moved from {caret_before} to {app.caret(box)}"
        return None

    def test_keys_typed_in_a_burst(self):
        app = self.start()
        failures = []
        for (keys, message, after), closer in zip(BURSTS, ["Return", "Escape"] * len(BURSTS)):
            self.prepare("", "end")
            self.desktop.key(*keys.split())
            dialog = app.wait_dialog()
            seen = dialog.text()
            dialog.answer(closer)
            app.settle()
            extra = [d.text() for d in app.dialogs()]
            for other in app.dialogs():
                other.answer("OK")
            text = app.text(BOX)
            if seen != message or text != after or extra:
                failures.append(f"keys {keys}, message closed with {closer}: expected "
                                f"{message!r} and {after!r}, saw {seen!r}, then {extra} and "
                                f"{text!r}")
        self.assertEqual(failures, [])
        self.assert_no_error("keys typed in a burst")
        self.assertEqual(app.text("eNikVol"), "0", "no message ended the editing")

    def test_keys_go_through_the_input_method(self):
        method = self.desktop.input_method
        if method.daemon is None:
            self.skipTest(f"{method} has no daemon: GTK's own module handles the keys")
        app = self.start()
        self.prepare("12", "end")
        method.stop_daemon(True)
        try:
            self.desktop.key("3")
            app.settle()
            self.assertEqual(app.text(BOX), "12", f"the key waits for {method}'s daemon")
        finally:
            method.stop_daemon(False)
        app.wait_text(BOX, "123")
        self.assert_no_error(f"a key held back by {method}")

    def test_a_german_keyboard(self):
        waiting.run(["setxkbmap", "de", "-option", "compose:menu"])
        waiting.run(["xdotool", "key", "Num_Lock"])
        try:
            self.start()
            failures = []
            for box, before, caret, keys, message, after in GERMAN_TABLE:
                try:
                    failure = self.key_row(before, caret, keys, message, after, "OK",
                                           check_dialog=False, box=box)
                except waiting.GuiError as error:
                    failure = str(error)
                    for dialog in self.app.dialogs():
                        dialog.answer("OK")
                if failure:
                    failures.append(f"{box} {before!r} (caret {caret}), keys {keys}: {failure}")
            if failures:
                self.fail("\n  ".join(["on a German keyboard:", *failures]))
        finally:
            # Back to the desktop's US keyboard, with the keys the other tests add to it.
            waiting.run(["xdotool", "key", "Num_Lock"])
            waiting.run(["setxkbmap", "-option", "", "us"])
            self.desktop.map_extra_keys()

    def check_message_dialog(self, dialog):
        self.assertEqual(list(dialog.buttons()), ["OK"], "the message dialog's buttons")
        self.assertTrue(dialog.has_icon(), "the message dialog shows an icon")
        window = waiting.wait_until(self.app.dialog_x_window, what="the message dialog's X window")
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            self.assertIn(x11.xprop(window, prop), (None, ""),
                          f"the message dialog's title ({prop}) is empty")

    def test_ctrl_c_ctrl_x_and_ctrl_a_do_nothing_else(self):
        app = self.start()
        holder = self.desktop.set_clipboard("Zwischenablage")
        try:
            for caret, combo, code in (("all", "ctrl+c", 3), ("all", "ctrl+x", 24),
                                       ("end", "ctrl+a", 1)):
                self.prepare("12", caret)
                self.desktop.key(combo)
                dialog = app.wait_dialog()
                self.assertEqual(dialog.text(), f"Falsches Zeichen: {code}", combo)
                dialog.answer("OK")
                self.assertEqual(app.text(BOX), "12", f"{combo} changed the text")
                self.assertEqual(self.desktop.clipboard(), "Zwischenablage",
                                 f"{combo} changed the clipboard")
                if combo == "ctrl+a":
                    self.assertIsNone(app.selection(BOX), "Ctrl+A selected text")
        finally:
            holder.kill()
            holder.wait()

    def test_ctrl_v_and_the_context_menu_paste_the_clipboard_unfiltered(self):
        app = self.start()
        holder = self.desktop.set_clipboard("-3,5")
        try:
            self.prepare("12", "end")
            app.choose_from_context_menu(BOX, "Paste")
            app.wait_text(BOX, "12-3,5")
            self.assert_no_error("Paste from the context menu")
            self.prepare("12", "end")
            self.desktop.key("ctrl+v")
            app.wait_text(BOX, "12-3,5")
            self.assert_no_error("Ctrl+V")
        finally:
            holder.kill()
            holder.wait()
        # The pasted text reaches the conversion when the editing is done.
        self.desktop.key("Return")
        dialog = app.wait_dialog()
        self.assertEqual(dialog.text(), dialogs.error_text('"12-3,5" is an invalid float'))
        dialog.click("OK")
        app.wait_no_dialog()

    def test_the_brand_box_takes_every_key(self):
        app = self.start()
        text = "Äpfel, 1.5-a e € ß"
        app.replace_text("eFlvBrand", text)
        self.assert_no_error("typing into eFlvBrand")
        self.desktop.key("ctrl+a")
        waiting.wait_until(lambda: app.selection("eFlvBrand") == (0, len(text)),
                           what="Ctrl+A to select the whole text of eFlvBrand")
        self.desktop.key("ctrl+c")
        waiting.wait_until(lambda: self.desktop.clipboard() == text,
                           what="Ctrl+C to copy the text of eFlvBrand")
        self.desktop.key("Return", "Tab")
        self.assert_no_error("Enter and Tab in eFlvBrand")
        self.assert_like_headless(self.headless, "eFlvBrand is read by no calculation")

    def test_a_box_holding_a5_fails_to_convert_when_its_editing_is_done(self):
        app = self.start()
        app.replace_text("eNikBaseConz", "5")
        self.desktop.key("Home")
        self.desktop.type("A")
        app.wait_text("eNikBaseConz", "A5")
        self.assert_no_error("typing 'A' before '5'")
        self.desktop.key("Return")
        self.headless.set("eNikBaseConz", "A5")
        self.headless.done("eNikBaseConz")
        dialog = app.wait_dialog()
        self.assertEqual(dialog.text(), dialogs.error_text('"A5" is an invalid float'))
        waiting.wait_until(app.exception_lines, timeout=2, what="the error on standard output")
        self.assertEqual(app.exception_lines(),
                         [dialogs.exception_line('"A5" is an invalid float')])
        dialog.click("OK")
        app.wait_no_dialog()
        self.assert_like_headless(self.headless, "after the conversion error of 'A5'")


if __name__ == "__main__":
    testcase.main()
