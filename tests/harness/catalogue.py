# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's controls as the program describes them, and the key filter's answers, asked of
tarvel-catalogue. Read when first asked for, so that importing this module runs nothing.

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


class _KeyFilter:
    """tarvel-catalogue, kept running to answer for the key filter."""

    proc = None

    @classmethod
    def complaint(cls, text, caret, key):
        if cls.proc is None:
            programs.require(programs.CATALOGUE_TOOL)
            cls.proc = subprocess.Popen([programs.CATALOGUE_TOOL], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
            atexit.register(cls.proc.kill)
        cls.proc.stdin.write(f"key {caret} {key} {headless.escape(text)}\n")
        cls.proc.stdin.flush()
        answer = cls.proc.stdout.readline().rstrip("\n")
        if answer == "pass":
            return None
        if not answer.startswith("refuse "):
            raise RuntimeError(f"{programs.CATALOGUE_TOOL} answered {answer!r} for the key {key}")
        return headless.unescape(answer[len("refuse "):])


def key_complaint(text, caret, key):
    """What the key filter says to the character with code `key` (0 to 255) typed into a numeric
    box holding `text` with the caret, or the start of the selection, at `caret`: the message
    that swallows the key, or None when it passes."""
    return _KeyFilter.complaint(text, caret, key)
