# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's controls as the program describes them, and its rules (the key filter's answers,
the screen reader's names and announcements, what it says of an error, the contrasts its texts
reach), asked of tarvel-catalogue. Read when first asked for, so that importing this module runs
nothing.

The lists, each a module attribute:
- CATALOGUE: one dict for each control, in the catalogue's order (name, kind, group, text, hint,
  tab order, row label, column, whether it can be hidden, its place in the field set, its
  accessible and announced names);
- ACCESSIBLE_NAMES: the accessible name of each control that has one, by component name (the
  label lFlvMax's name is followed by the number it shows);
- FIELDS: the boxes the calculations read or write, in the order of the headless driver's dump;
- HIDEABLE: those of FIELDS that can be hidden;
- TAB_ORDER: every control that takes the focus, in Tab order (group by group, by tab order
  within each);
- INPUTS, FREE_TEXTS, RESULTS: the numeric input boxes with the key filter, the yellow boxes for
  any text, the read-only result boxes.
"""

import atexit
import functools
import json
import subprocess

from harness import headless, programs


@functools.cache
def describe():
    """The catalogue of the window as tarvel-catalogue prints it (see CATALOGUE)."""
    programs.require(programs.CATALOGUE_TOOL)
    result = subprocess.run([programs.CATALOGUE_TOOL], input="describe\n", capture_output=True,
                            text=True, timeout=30, check=False)
    lines = result.stdout.splitlines()
    if result.returncode != 0 or lines[-1:] != ["end"]:
        raise RuntimeError(f"{programs.CATALOGUE_TOOL} did not describe the window "
                           f"({result.returncode}): {result.stderr}")
    return [json.loads(line) for line in lines[:-1]]


@functools.cache
def form():
    """The form's own design as tarvel-catalogue prints it: its name, caption, position
    [left, top], client size [width, height] and border."""
    programs.require(programs.CATALOGUE_TOOL)
    result = subprocess.run([programs.CATALOGUE_TOOL], input="form\n", capture_output=True,
                            text=True, timeout=30, check=False)
    if result.returncode != 0 or not result.stdout.strip():
        raise RuntimeError(f"{programs.CATALOGUE_TOOL} did not describe the form "
                           f"({result.returncode}): {result.stderr}")
    return json.loads(result.stdout)


@functools.cache
def _by_name():
    return {control["name"]: control for control in describe()}


def catalogued(name):
    """The catalogue's row of a control, by component name."""
    return _by_name()[name]


def caption(name):
    """The designed text or caption of a control, by component name."""
    return _by_name()[name]["text"]


def _names(kind=None, **facts):
    return [c["name"] for c in describe() if (kind is None or c["kind"] == kind)
            and all(c[key] == value for key, value in facts.items())]


def _fields():
    return [c["name"] for c in sorted((c for c in describe() if c["field"] is not None),
                                      key=lambda c: c["field"])
            if c["kind"] != "check box"]


_LISTS = {
    "CATALOGUE": describe,
    "ACCESSIBLE_NAMES": lambda: {c["name"]: c["accessible_name"] for c in describe()
                                 if c["accessible_name"]},
    "FIELDS": _fields,
    "HIDEABLE": lambda: [name for name in _fields() if catalogued(name)["hideable"]],
    "TAB_ORDER": lambda: [c["name"] for c in sorted((c for c in describe() if c["tab"] is not None),
                                                    key=lambda c: c["tab"])],
    "INPUTS": lambda: _names("input"),
    "FREE_TEXTS": lambda: _names("free text"),
    "RESULTS": lambda: _names("result"),
}


def __getattr__(name):
    if name not in _LISTS:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    value = _LISTS[name]()
    globals()[name] = value
    return value


class _Tool:
    """tarvel-catalogue, kept running to answer for the program's rules."""

    proc = None

    @classmethod
    def ask(cls, command, lines=1):
        """The lines tarvel-catalogue answers to one command."""
        if cls.proc is None:
            programs.require(programs.CATALOGUE_TOOL)
            cls.proc = subprocess.Popen([programs.CATALOGUE_TOOL], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
            atexit.register(cls.proc.kill)
        cls.proc.stdin.write(command + "\n")
        cls.proc.stdin.flush()
        answer = [cls.proc.stdout.readline() for _ in range(lines)]
        if not all(line.endswith("\n") for line in answer):
            raise RuntimeError(f"{programs.CATALOGUE_TOOL} did not answer {command!r}")
        return [line.rstrip("\n") for line in answer]


def _complaint(command, key):
    answer = _Tool.ask(command)[0]
    if answer == "pass":
        return None
    if not answer.startswith("refuse "):
        raise RuntimeError(f"{programs.CATALOGUE_TOOL} answered {answer!r} for the key {key}")
    return headless.unescape(answer[len("refuse "):])


def key_complaint(text, caret, key):
    """What the key filter says to the character with code `key` (0 to 255) typed into a numeric
    box holding `text` with the caret, or the start of the selection, at `caret`: the message
    that swallows the key, or None when it passes."""
    return _complaint(f"key {caret} {key} {headless.escape(text)}", key)


def typed_complaint(text, caret, character):
    """The same for a character typed as a person types it, handed to the key filter as the box
    is handed it."""
    return _complaint(f"typed {caret} {ord(character)} {headless.escape(text)}", character)


def accessible_name(name, shown):
    """The accessible name of the control `name` while it shows the text `shown`."""
    return headless.unescape(_Tool.ask(f"name {name} {headless.escape(shown)}")[0])


def named_label(accessible, shown):
    """The component name of the label whose accessible name is `accessible` while it shows
    `shown`, or None: a label of the field set is named with what it shows."""
    for control in describe():
        if control["kind"] == "label" and control["accessible_name"] \
                and accessible_name(control["name"], shown) == accessible:
            return control["name"]
    return None


def announcement(results):
    """What a recalculation announces that wrote `results`, (component name, text) pairs in the
    order they were written."""
    fields = [word for name, text in results for word in (name, headless.escape(text))]
    return headless.unescape(_Tool.ask("announce " + "\t".join(fields))[0])


def error_report(message):
    """What the program says of an error with `message` that escaped an event handler: the line
    on standard output and the error dialog's text."""
    line, dialog = _Tool.ask(f"error {headless.escape(message)}", lines=2)
    if not (line.startswith("line ") and dialog.startswith("dialog ")):
        raise RuntimeError(f"{programs.CATALOGUE_TOOL} answered {line!r}, {dialog!r} for an error")
    return headless.unescape(line[len("line "):]), headless.unescape(dialog[len("dialog "):])


@functools.cache
def contrast():
    """The contrasts the window's texts reach: "legible" for every text, "own background" for
    the theme's text on a background the program sets (the yellow of the input boxes)."""
    return json.loads(_Tool.ask("contrast")[0])
