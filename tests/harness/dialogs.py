# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's modal dialogs as the accessibility bus shows them, answered as a person does."""

from harness import catalogue, x11
from harness.waiting import GuiError, run, wait_until


def error_text(message):
    """The error dialog's text for an error with `message` that escaped an event handler."""
    return catalogue.error_report(message)[1]


def exception_line(message=""):
    """The line on standard output for an error with `message` that escaped an event handler;
    without one, what every such line starts with."""
    return catalogue.error_report(message)[0]


class Dialog:
    """A modal dialog of the program as the accessibility bus shows it."""

    def __init__(self, app, accessible):
        self.app = app
        self.accessible = accessible
        self.atspi = app.atspi

    @property
    def title(self):
        return self.accessible.name

    def text(self):
        """The dialog's message: the texts of its labels, in order, joined by line feeds."""
        labels = self.atspi.findAllDescendants(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_LABEL)
        texts = []
        for label in labels:
            if not label.getState().contains(self.atspi.STATE_SHOWING):
                continue
            text = label.queryText()
            value = text.getText(0, text.characterCount)
            if value:
                texts.append(value)
        return "\n".join(texts)

    def buttons(self):
        found = self.atspi.findAllDescendants(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_PUSH_BUTTON)
        return {button.name: button for button in found}

    def click(self, button_name):
        buttons = self.buttons()
        if button_name not in buttons:
            raise GuiError(f"the dialog has no button {button_name!r}; it has {list(buttons)}")
        button = buttons[button_name]
        # The window manager may still be placing the dialog: click where it has come to rest.
        places = []

        def resting():
            places.append(self.app.centre(button))
            return len(places) > 1 and places[-1] == places[-2] and places[-1]

        self.app.desktop.click(*wait_until(resting, what=f"the {button_name} button to rest"))

    def wait_active(self):
        """Waits until the window manager has made the dialog the active window."""
        def active():
            window = self.app.dialog_x_window()
            return window and (x11.xprop("root", "_NET_ACTIVE_WINDOW") or "").endswith(hex(window))

        wait_until(active, what="the dialog to become the active window")
        wait_until(lambda: self.accessible.getState().contains(self.atspi.STATE_ACTIVE),
                   what="the dialog to take the keyboard")

    def press(self, *keys):
        """Presses keys in the dialog once it is the active window."""
        self.wait_active()
        self.app.desktop.key(*keys)

    def answer_with_enter(self):
        """Presses Enter in the dialog and releases it only once the dialog has closed and the
        main window is active again, so that the release reaches the box with the focus."""
        self.wait_active()
        run(["xdotool", "keydown", "Return"])
        try:
            self.app.wait_no_dialog()
            wait_until(self.app.is_active, what="the main window to be active again")
        finally:
            run(["xdotool", "keyup", "Return"])

    def answer(self, how):
        """Closes the dialog the way a person may: "OK" clicks that button, "Return" presses
        Enter, anything else is pressed as keys (Escape, alt+F4); then waits for it to go."""
        if how == "OK":
            self.click("OK")
        elif how == "Return":
            self.answer_with_enter()
        else:
            self.press(how)
        self.app.wait_no_dialog()

    def has_icon(self):
        return self.atspi.findDescendant(
            self.accessible, lambda acc: acc.getRole() == self.atspi.ROLE_ICON) is not None
