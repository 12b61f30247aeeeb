# SPDX-License-Identifier: GPL-3.0-or-later
"""The calculator without a window (tarvel-headless), fed the same editing-done events as the
window, and the escapes of its scripts and output."""

import subprocess

from harness import programs
from harness.waiting import GuiError


def escape(text):
    """A text as the headless driver's scripts take it: backslash as \\\\, the control
    characters below 32 and 127 as \\xhh; every other character as its UTF-8 bytes."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append(f"\\x{ord(ch):02x}")
        else:
            out.append(ch)
    return "".join(out)


def unescape(text):
    """A text as the headless driver prints it (\\\\, \\t, \\n, \\r, and \\xhh for each
    other byte below 32 or from 127 up), back to the characters it stands for."""
    raw = bytearray()
    i = 0
    while i < len(text):
        if text[i] != "\\":
            raw.extend(text[i].encode())
            i += 1
        elif text[i + 1] == "x":
            raw.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            raw.extend({"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r"}[text[i + 1]])
            i += 2
    return raw.decode(errors="replace")


class Headless:
    """The calculator without a window, fed the same editing-done events as the window."""

    def __init__(self):
        self.script = ["create", "show"]
        self.errors = []  # the conversion errors of the last dump's run, in order

    def set(self, name, text):
        self.script.append(f"set {name} {escape(text)}")

    def done(self, name):
        self.script.append(f"done {name}")

    def click(self, name="cbNullCan"):
        self.script.append(f"click {name}")

    def dump(self):
        """The texts, visibility and ticks after the script so far, each by component name."""
        programs.require(programs.HEADLESS)
        result = subprocess.run([programs.HEADLESS],
                                input="\n".join(self.script + ["dump"]) + "\n",
                                capture_output=True, text=True, timeout=60, check=False)
        if result.returncode != 0:
            raise GuiError(f"the headless driver failed ({result.returncode}): "
                           f"{result.stderr}")
        texts, visible, checked, self.errors = {}, {}, {}, []
        for line in result.stdout.splitlines():
            kind, _, rest = line.partition(" ")
            name, _, value = rest.partition(" ")
            if kind == "error":
                self.errors.append(unescape(rest))
            elif kind == "text":
                texts[name] = unescape(value)
            elif kind == "visible":
                visible[name] = value == "1"
            elif kind == "checked":
                checked[name] = value == "1"
        if not texts:
            raise GuiError(f"the headless driver printed no texts: {result.stdout!r} "
                           f"{result.stderr!r}")
        return texts, visible, checked
