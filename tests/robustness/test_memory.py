#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory: start-up, a few recalculations, an error dialog, a key filter message and closing,
under valgrind's memcheck or, for a program built with AddressSanitizer, under its own checks.

With TARVEL_MEMORY=valgrind (the default) the program runs under memcheck: no definitely lost
block beyond the toolkit's own (gtk.supp), no invalid read, write or free anywhere, and no
decision on an uninitialised value in our own code. With TARVEL_MEMORY=asan the program is the
sanitizer build: it must end with status 0, which AddressSanitizer and LeakSanitizer turn into
a failure on any report; lsan.supp names the toolkit's own allocations.
"""

import os
import xml.etree.ElementTree as ET

from harness import catalogue, programs, testcase, waiting
from harness.app import App

HERE = os.path.dirname(os.path.abspath(__file__))
MODE = os.environ.get("TARVEL_MEMORY", "valgrind")
# Everything is many times slower under memcheck.
SLOW = 120.0 if MODE == "valgrind" else 30.0
OWN_CODE = os.path.realpath(programs.TARVEL)
# Kinds of memcheck error that are faults wherever they happen.
ACCESS_ERRORS = {"InvalidRead", "InvalidWrite", "InvalidFree", "MismatchedFree", "Overlap",
                 "InvalidMemPool", "FishyValue"}


def frames(error):
    """(function, object file) of each frame of an error's first stack, innermost first."""
    stack = error.find("stack")
    if stack is None:
        return []
    return [(frame.findtext("fn", "?"), os.path.realpath(frame.findtext("obj", "?")))
            for frame in stack.findall("frame")]


def describe(error):
    what = error.findtext("what") or error.findtext("xwhat/text") or error.findtext("kind")
    return what + "".join(f"\n      {fn} ({os.path.basename(obj)})" for fn, obj in frames(error))


def memcheck_faults(xml_path):
    """The errors in memcheck's XML report that count as faults, described."""
    faults = []
    for error in ET.parse(xml_path).getroot().iter("error"):
        kind = error.findtext("kind")
        stack = frames(error)
        # The first frame that is neither the checker's replacement of a C library function
        # nor the C library itself is where the program went wrong.
        culprit = next((obj for _, obj in stack
                        if "vgpreload" not in obj and "/libc.so" not in obj), "")
        if (kind in ACCESS_ERRORS or kind.startswith("Leak_DefinitelyLost")
                or (kind.startswith("Uninit") and culprit == OWN_CODE)):
            faults.append(describe(error))
    return faults


def summary(xml_path):
    """The counts of what memcheck reported and what the suppressions hid."""
    root = ET.parse(xml_path).getroot()
    kinds = {}
    for error in root.iter("error"):
        kinds[error.findtext("kind")] = kinds.get(error.findtext("kind"), 0) + 1
    suppressed = {pair.findtext("name"): int(pair.findtext("count"))
                  for pair in root.iter("pair") if pair.findtext("name")}
    return (f"reported {kinds or 'nothing'}; suppressed {suppressed or 'nothing'}")


class MemoryTest(testcase.GuiTestCase):

    def launch(self):
        env = dict(os.environ)
        if MODE == "asan":
            # The toolkit's libraries keep no frame pointers: full unwinding finds the library
            # that allocated a block.
            env["ASAN_OPTIONS"] = "detect_leaks=1:fast_unwind_on_malloc=0"
            env["LSAN_OPTIONS"] = f"suppressions={HERE}/lsan.supp:print_suppressions=1"
            return [programs.TARVEL], env
        os.makedirs(programs.ARTIFACTS, exist_ok=True)
        self.xml = os.path.join(programs.ARTIFACTS, "memcheck.xml")
        return ["valgrind", "--tool=memcheck", "--leak-check=full",
                "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                "--track-origins=no", "--num-callers=40", f"--suppressions={HERE}/gtk.supp",
                "--xml=yes", f"--xml-file={self.xml}",
                f"--log-file={programs.ARTIFACTS}/memcheck.log",
                programs.TARVEL], env

    def exercise(self, app):
        """Recalculations by Enter, Tab, a label click and the check box; one error dialog,
        answered OK; one key filter message; the next editing after both."""
        for name, text, finish in (("eNikBaseConzDest", "6", "Return"),
                                   ("eFlvConz", "10", "Tab"),
                                   ("eNullBaseFlow", "5", "Return")):
            self.edit(name, text, finish)
        # The click ends the editing of eNullBaseFlow first, then ticks the box.
        app.click_control("cbNullCan")
        self.headless.done("eNullBaseFlow")
        self.headless.click()
        waiting.wait_until(app.checked, timeout=SLOW, what="the check box to be ticked")
        app.replace_text("eMixAmt", "50")
        app.click_label(catalogue.caption("lmixAll"))
        self.headless.set("eMixAmt", "50")
        self.headless.done("eMixAmt")
        self.assert_like_headless(self.headless, "after the recalculations", timeout=SLOW)

        app.replace_text("eNikBaseConz", "")
        self.desktop.key("Return")
        self.headless.set("eNikBaseConz", "")
        self.headless.done("eNikBaseConz")
        app.wait_dialog(timeout=SLOW).click("OK")
        app.wait_no_dialog(timeout=SLOW)
        self.edit("eNikBaseConz", "20")

        app.focus("eFlvPG")
        self.desktop.key("x")
        app.wait_dialog(timeout=SLOW).click("OK")
        app.wait_no_dialog(timeout=SLOW)
        self.edit("eFlvPG", "60", "Tab")
        self.assert_like_headless(self.headless, "after the dialogs", timeout=SLOW)

    def test_a_session_leaks_nothing_and_touches_no_memory_it_does_not_own(self):
        if MODE == "valgrind" and not os.access("/usr/bin/valgrind", os.X_OK):
            self.fail("valgrind is not installed (scripts/setup.sh installs it)")
        command, env = self.launch()
        self.app = app = App(self.desktop, command=command, env=env,
                                  start_timeout=SLOW).start()
        self.exercise(app)
        self.desktop.key("alt+F4")
        status = app.wait_exit(timeout=SLOW)
        # stderr_text holds raw lines without their line feeds.
        report = "\n".join(app.stderr_text)
        if MODE == "asan":
            print("sanitizers: " + (report.strip()[-3000:] or "nothing reported"))
            self.assertEqual(status, 0, f"the sanitizers reported:\n{report[-20000:]}")
            return
        self.assertEqual(status, 0, "exit status after closing the window")
        print("memcheck: " + summary(self.xml))
        faults = memcheck_faults(self.xml)
        self.assertEqual(faults, [], "memcheck found:\n  " + "\n  ".join(faults))

if __name__ == "__main__":
    testcase.main()
