# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the tests find the program and its tools. CTest sets these; the defaults suit a run from
the source tree after the tiers have built build-test/ (scripts/lib.sh)."""

import os
import unittest

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TARVEL = os.environ.get("TARVEL_EXE", os.path.join(SOURCE_ROOT, "build-test", "tarvel"))
HEADLESS = os.environ.get(
    "TARVEL_HEADLESS", os.path.join(SOURCE_ROOT, "build-test", "tarvel-headless"))
CATALOGUE_TOOL = os.environ.get(
    "TARVEL_CATALOGUE", os.path.join(SOURCE_ROOT, "build-test", "tarvel-catalogue"))
ARTIFACTS = os.environ.get(
    "TARVEL_GUI_ARTIFACTS", os.path.join(SOURCE_ROOT, "build-test", "gui-artifacts"))
ICON = os.path.join(SOURCE_ROOT, "window", "tarvel_icon.png")


def require(path):
    """Skips the test that needs the program at `path` when it is not built."""
    if not os.access(path, os.X_OK):
        raise unittest.SkipTest(f"{path} is not built")
