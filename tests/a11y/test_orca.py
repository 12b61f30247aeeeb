#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a blind user hears of Tarvel from the screen reader Orca, driven from the keyboard.

One session: Orca and speech-dispatcher run on the GUI tests' desktop with accessibility
switched on, and every utterance that Orca sends to speech is read back from its debug output
("SPEECH OUTPUT: '...'"). speech-dispatcher speaks through a module of its own that writes the
texts to a file, since the desktop has no sound device. Orca speaks its own words (roles,
"selected") in the test's English locale.
"""

import os
import pty
import re
import subprocess
import threading
import time

from harness import catalogue, dialogs, programs, testcase, waiting


def on_focus(component):
    """What Orca says first when a control gets the focus: its accessible name, then its role."""
    name = catalogue.ACCESSIBLE_NAMES[component]
    if component == "cbNullCan":
        return f"{name} check box not checked."
    return f"{name} {'read only text' if component in catalogue.RESULTS else 'text'}."


def push_button(name):
    """What Orca says of a push button: Orca 43 names its role "push button", Orca 48 "button"."""
    return (f"{name} push button", f"{name} button")


def dialog_opens(kind, text):
    """What Orca says as a message dialog opens: the kind of message and its text, which the
    dialog's name carries, after the role "alert" (which Orca 51 leaves out)."""
    return (f"alert {kind}: {text}", f"{kind}: {text}")


def announcement(*results):
    """What a recalculation announces of the results it changed, given as (component, text) in
    the order they were written."""
    return catalogue.announcement(results)


# After Enter and the check box the focus stays; after Tab the announcement is said with the
# box that takes the focus.
def after_enter_6():
    return announcement(("eNikBasePGDest", "30"), ("eNikVol", "30"), ("lFlvMax", "70"),
                        ("eMixNik", "30"), ("eMixNull", "70"))


def after_tab_12():
    return announcement(("eNikBasePGDest", "60"), ("eNikVol", "60"), ("lFlvMax", "40"),
                        ("eMixNik", "60"), ("eMixNull", "40"))


def after_canister():
    return announcement(("eNullFlow", "0"), ("eNullPG", "100"), ("eMixPG", "100"),
                        ("eMixFlow", "0"))


class Orca:
    """speech-dispatcher and Orca on a Desktop, with what Orca speaks collected as it comes."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.utterances = []
        self.spoken_file = os.path.join(desktop.home, "spoken.txt")

    def start(self):
        home = self.desktop.home
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface",
                        "toolkit-accessibility", "true"], check=True)

        # A private speech-dispatcher whose only output module appends each text to a file.
        config = os.path.join(home, "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as conf:
            conf.write('AddModule "file" "sd_generic" "file.conf"\nDefaultModule "file"\n'
                       'AudioOutputMethod "libao"\nLogLevel 1\n'
                       f'LogDir "{home}"\n')
        with open(os.path.join(config, "modules", "file.conf"), "w", encoding="utf-8") as conf:
            conf.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> '
                       f'{self.spoken_file}"\nAddVoice "en" "MALE1" "default"\n'
                       'GenericLanguage "en" "en" "utf-8"\n')
        socket = os.path.join(home, "speechd.sock")
        self.desktop._spawn(["speech-dispatcher", "--run-single", "--timeout", "0",  # noqa: SLF001
                             "--config-dir", config, "--socket-path", socket])
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        waiting.wait_until(lambda: os.path.exists(socket), what="speech-dispatcher's socket")

        # Orca refuses to start beside another Orca of the same user on the machine, or with
        # --replace kills it: a person's own screen reader, another test's. It finds them by
        # name in /proc, so it runs in a process namespace of its own with a /proc of its own.
        # The mounts' propagation stays as it is (changing the root's fails in a chroot);
        # unshare makes /proc private before it mounts the new one there.
        alone = ["unshare", "--pid", "--kill-child", "--mount-proc", "--propagation", "unchanged"]
        if os.geteuid() != 0:
            alone.append("--map-current-user")
        # Orca's debug output is line-buffered only when it goes to a terminal.
        master, slave = pty.openpty()
        self.desktop._spawn([*alone, "orca", "--debug-file=/dev/stdout"],  # noqa: SLF001
                            stdout=slave, stderr=slave)
        os.close(slave)
        threading.Thread(target=self._read, args=(master,), daemon=True).start()
        waiting.wait_until(lambda: self.utterances, timeout=30, what="Orca to speak")
        return self

    # An utterance in Orca's debug output, with the voice it is spoken in to the end of the
    # line (at times a list of voices, "[{...}]"); the lines of a longer text follow indented.
    UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\[?\{'established': [^\n]*\n", re.S)
    INDENT = re.compile(r"\r?\n {18}")

    def _read(self, master):
        # Orca's whole debug output is kept beside the screenshots, for a look at the events
        # behind what it said.
        os.makedirs(programs.ARTIFACTS, exist_ok=True)
        with open(os.path.join(programs.ARTIFACTS, "orca-debug.txt"), "wb", buffering=0) as log:
            self._collect(master, log)

    def _collect(self, master, log):
        pending = ""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk.decode(errors="replace")
            log.write(chunk)
            while found := self.UTTERANCE.search(pending):
                self.utterances.append(self.INDENT.sub("\n", found.group(1)))
                pending = pending[found.end():]
            # Only the start of an utterance still to come is kept.
            start = pending.rfind("SPEECH OUTPUT: ")
            pending = pending[start:] if start >= 0 else pending[-32:]

    def spoken(self):
        """What speech-dispatcher has spoken so far. It recodes a text to the module's
        character set for the language asked for, Latin-1 for one it does not know, such as the
        "c" that Orca 48 asks for in the test's locale."""
        try:
            with open(self.spoken_file, encoding="utf-8", errors="replace") as spoken:
                return spoken.read()
        except FileNotFoundError:
            return ""

    def mark(self):
        return len(self.utterances)

    def since(self, mark):
        return self.utterances[mark:]

    def wait_heard(self, expected, mark, what=None):
        """Waits until Orca has said `expected` (a full utterance, its last full stop left out,
        or one of several) since `mark`, and returns the position after it."""
        choices = {said.rstrip(".") for said in
                   ((expected,) if isinstance(expected, str) else expected)}

        def heard():
            for index, said in enumerate(self.since(mark)):
                if said.rstrip(".") in choices:
                    return mark + index + 1
            return None

        return waiting.wait_until(heard, what=lambda: f"Orca to say {expected!r} ({what}); "
                                                      f"it said {self.since(mark)!r}")


class OrcaTest(testcase.GuiTestCase):

    def setUp(self):
        super().setUp()
        self.orca = Orca(self.desktop).start()

    def key(self, key, hears, what):
        """Presses a key and waits until Orca says `hears`; returns the position after it."""
        mark = self.orca.mark()
        self.desktop.key(key)
        return self.orca.wait_heard(hears, mark, what)

    def assertHeardOnce(self, text, mark):  # noqa: N802 - named as unittest's assertions
        """Orca has said `text` in one utterance only since `mark`."""
        heard = [said for said in self.orca.since(mark) if text in said]
        self.assertEqual(len(heard), 1, f"{text!r} heard as {heard!r}")

    def tab_to(self, component):
        """Tabs forward to `component`, each step once Orca has said where the focus went: a
        description that changes before Orca presents the focus would be heard with it too."""
        start = catalogue.TAB_ORDER.index(self.app.focused())
        for step in (catalogue.TAB_ORDER * 2)[start + 1:]:
            self.key("Tab", on_focus(step), f"Tab to {step}")
            if step == component:
                return

    def test_a_blind_user_mixes_a_liquid(self):
        mark = self.orca.mark()
        self.start()
        self.orca.wait_heard(on_focus("eNikBaseConz"), mark, "the first box at start-up")

        # Every control heard by its own name, Tab all the way round, and Shift+Tab.
        order = catalogue.TAB_ORDER[1:] + catalogue.TAB_ORDER[:1]
        for component in order:
            with self.subTest(heard_on_tab=component):
                mark = self.orca.mark()
                self.desktop.key("Tab")
                self.orca.wait_heard(on_focus(component), mark, f"Tab to {component}")
                if component == "eFlvConz":
                    # Entering the group, Orca reads its label lFlvMax, with its number: Orca 43
                    # after the group, Orca 48 between the group's name and its role.
                    flavour_max = catalogue.ACCESSIBLE_NAMES["lFlvMax"] + " 100"
                    group = catalogue.catalogued("flvBox")["text"]
                    self.orca.wait_heard((flavour_max, f"{group} {flavour_max} panel"), mark,
                                         "lFlvMax")
        self.key("shift+Tab", on_focus("eMixFlow"), "Shift+Tab round to the last box")
        self.key("Tab", on_focus("eNikBaseConz"), "Tab back")
        self.tab_to("eNikBaseConzDest")

        # Typing recalculates nothing and is not announced; Enter is. Orca echoes each key
        # before it presents what the key did.
        mark = self.orca.mark()
        self.desktop.type("6")
        self.app.wait_text("eNikBaseConzDest", "6")
        self.desktop.key("Return")
        after = self.orca.wait_heard(after_enter_6(), mark, "the results that Enter changed")
        self.assertIn("return", [said.strip() for said in self.orca.utterances[mark:after]],
                      "announced while typing")
        # Orca 48 keeps a description it has read for up to two seconds and says a kept one
        # with the box when the focus comes back. A person hears the results out before
        # typing on; the dialogs come after that time.
        time.sleep(2.5)

        # The dialogs: their text once and their button, then the box that has the focus again.
        mark = self.orca.mark()
        self.desktop.type(",")
        heard = self.orca.wait_heard(dialog_opens("Information", "Falsches Zeichen: 44"), mark,
                                     "the key filter's message")
        self.orca.wait_heard(push_button("OK"), heard, "its button")
        self.app.wait_dialog().answer("Return")
        self.orca.wait_heard(on_focus("eNikBaseConzDest"), mark, "back from the dialog")
        self.assertHeardOnce("Falsches Zeichen: 44", mark)

        self.app.replace_text("eNikBaseConzDest", "A")
        mark = self.orca.mark()
        self.desktop.key("Return")
        dialog = self.app.wait_dialog()
        error = dialogs.error_text('"A" is an invalid float')
        heard = self.orca.wait_heard(dialog_opens("Error", error), mark, "the error dialog")
        self.orca.wait_heard(push_button("OK"), heard, "the error dialog's button")
        self.assertHeardOnce(error, mark)
        # Tab goes round the dialog: its text, which can be selected (Orca 48 leaves out the
        # role "label"), and its two buttons.
        text = error + " selected"
        self.key("Tab", (text + " label", text), "the error dialog's text")
        self.key("Tab", push_button("Cancel"), "the error dialog's other button")
        self.key("Tab", push_button("OK"), "back to OK")
        dialog.answer("Return")
        self.orca.wait_heard(on_focus("eNikBaseConzDest"), mark, "back from the error dialog")

        # Leaving a box by Tab: the results are said with the box that takes the focus.
        self.app.replace_text("eNikBaseConzDest", "12")
        mark = self.key("Tab", on_focus("eNikBasePGDest"), "Tab after typing 12")
        self.orca.wait_heard(after_tab_12(), mark, "the results that leaving the box changed")

        # Ticking the check box from the keyboard: what canister mode changed.
        self.tab_to("eNullBasePGQual")
        self.desktop.type("90")
        self.desktop.key("Return")
        self.tab_to("cbNullCan")
        mark = self.orca.mark()
        self.desktop.key("space")
        self.orca.wait_heard(after_canister(), mark, "the results that the check box changed")

        # Each announcement was heard once, not again when the focus came back from a dialog.
        for announcement in (after_enter_6(), after_tab_12(), after_canister()):
            self.assertHeardOnce(announcement, 0)

        # Orca's speech reached speech-dispatcher, which spoke it.
        waiting.wait_until(lambda: "Falsches Zeichen: 44" in self.orca.spoken(),
                           what="speech-dispatcher to speak the key filter's message")


if __name__ == "__main__":
    testcase.main()
