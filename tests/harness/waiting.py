# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting for what the program should do, running the desktop's tools, and the error a failed
check on the window raises."""

import subprocess
import time

TIMEOUT = 10.0  # seconds for anything the program should do at once
SETTLE = 0.4  # seconds to let queued input reach the program before checking nothing happened


class GuiError(AssertionError):
    """A check on the window failed; the message says what was expected and what was seen."""


def wait_until(probe, timeout=TIMEOUT, what="condition", interval=0.05):
    """Polls `probe` until it returns a true value and returns that value.

    On time-out raises GuiError naming `what` (a text, or a function that makes one then) and
    the last value seen (or the last error the probe raised, for a window still being built).
    """
    deadline = time.monotonic() + timeout
    last, last_error = None, None
    while True:
        try:
            last = probe()
            last_error = None
            if last:
                return last
        except GuiError:
            raise
        except Exception as error:  # noqa: BLE001 - the object may not be there yet
            last_error = error
        if time.monotonic() >= deadline:
            seen = f"error {last_error!r}" if last_error else f"{last!r}"
            if callable(what):
                what = what()
            raise GuiError(f"timed out after {timeout:.0f} s waiting for {what}; last seen: {seen}")
        time.sleep(interval)


def run(args, check=True, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, check=False, **kwargs)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result.stdout
