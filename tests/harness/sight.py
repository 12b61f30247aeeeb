# SPDX-License-Identifier: GPL-3.0-or-later
"""The window read back as a person sees it, through the accessibility bus (where each control
and each text is) and a picture of the screen (what colours it shows): every text whole and
uncovered, no overlaps beyond the designed ones, yellow input boxes with dark text, legible
texts, and the whole frame inside the screen or the work area."""

import collections
import json
import os
import subprocess
import sys

from harness import catalogue, looks, programs, x11
from harness.app import App
from harness.desktop import shared_desktop
from harness.waiting import GuiError


def input_boxes():
    """The boxes the user types into, yellow on every desktop; every other box is a result
    box."""
    return set(catalogue.INPUTS + catalogue.FREE_TEXTS)


YELLOW = (255, 255, 0)

# The designed window: GTK 2's default theme at 96 dpi, at the layout's scale 1, with every
# control as large as its designed place allows: a box's frame is then taller than the rows are
# apart, the line under a label's text reaches into the box below and the check box stands
# beside the caption of its group. Those are the designed overlaps; on other desktops they may
# grow with the scale, and no others may appear. A face fills the layout at a size of its own
# (DejaVu Sans, whose line at 10 points is the 17 pixels the layout is drawn for, at 10): a face
# with a shorter line leaves the boxes shorter at 10 points, and the overlaps show only at a
# larger size or scale. So the designed window is read in the face of the desktop under test,
# at the largest size at which the program keeps the scale 1.
DESIGNED_DPI = 96


def face(look):
    """The face of a look's default font ("Sans" for GTK's default, "Sans 10")."""
    name, _, size = (look.font or "Sans 10").rpartition(" ")
    return name if size.replace(".", "", 1).isdigit() else look.font


def intersection(a, b):
    """The rectangle two (x, y, width, height) rectangles share, or None."""
    left, top = max(a[0], b[0]), max(a[1], b[1])
    right, bottom = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def inside(inner, outer):
    """Whether the rectangle (x, y, width, height) `inner` lies within `outer`."""
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def luminance(rgb):
    """Relative luminance of an sRGB colour, as WCAG 2 defines it."""
    def linear(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(v) for v in rgb)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def overlaps(items):
    """How deep the things the window shows overlap, by the pair of their keys: the smaller side
    of the largest rectangle that a control or its text shares with another control or its
    text."""
    depths = {}
    for index, item in enumerate(items):
        for other in items[index + 1:]:
            for rect in (item.extents, item.text_extents):
                for other_rect in (other.extents, other.text_extents):
                    shared = intersection(rect, other_rect)
                    if shared:
                        pair = frozenset((item.key, other.key))
                        depths[pair] = max(depths.get(pair, 0), min(shared[2], shared[3]))
    return depths


_designed = {}


def designed_overlaps(font_face):
    """The overlaps of the designed window in `font_face`, read once a process: from the file of
    that face in the folder that TARVEL_DESIGNED_OVERLAPS names where it exists, else from the
    program started afresh on the designed desktop in a process of its own (a process serves one
    desktop), and then written to that file for the next process."""
    if font_face not in _designed:
        folder = os.environ.get("TARVEL_DESIGNED_OVERLAPS") or os.path.join(
            programs.ARTIFACTS, "designed-overlaps")
        path = os.path.join(folder, font_face.replace(" ", "-").replace("/", "-") + ".json")
        if not os.path.exists(path):
            os.makedirs(folder, exist_ok=True)
            result = subprocess.run([sys.executable, "-m", "harness.sight", path, font_face],
                                    capture_output=True, text=True, timeout=120, check=False)
            if result.returncode != 0:
                raise GuiError(f"the designed window in {font_face} could not be read: "
                               + result.stdout + result.stderr)
        with open(path, encoding="utf-8") as file:
            _designed[font_face] = {frozenset(pair): depth for pair, depth in json.load(file)}
    return _designed[font_face]


class Item:
    """One thing the window shows: a control's extents and, where it shows a text, where that
    text is drawn (screen coordinates)."""

    def __init__(self, key, role, group, extents, text, text_extents):
        self.key, self.role, self.group = key, role, group
        self.extents, self.text, self.text_extents = extents, text, text_extents

    def __repr__(self):
        return self.key


def read_window(app):
    """Every label, box and the check box with its group, and every group box."""
    atspi = app.desktop.atspi
    by_name = {value: key for key, value in catalogue.ACCESSIBLE_NAMES.items()}
    items, groups = [], {}

    def extents(acc):
        return tuple(acc.queryComponent().getExtents(atspi.DESKTOP_COORDS))

    def walk(acc, group):
        role = acc.getRole()
        if role == atspi.ROLE_PANEL and acc.name and group is None:
            groups[acc.name] = extents(acc)
            group = acc.name
        elif role in (atspi.ROLE_LABEL, atspi.ROLE_TEXT, atspi.ROLE_CHECK_BOX):
            text = acc.queryText()
            value = text.getText(0, text.characterCount)
            if not value:
                return  # the status bar's empty label
            key = by_name.get(acc.name)
            if key is None and role == atspi.ROLE_LABEL:
                # A label of the field set is named with the number it shows.
                key = catalogue.named_label(acc.name, value)
            key = key or (f"{group}/{value}" if group and value != group else value)
            items.append(Item(key, role, group, extents(acc), value, tuple(
                text.getRangeExtents(0, text.characterCount, atspi.DESKTOP_COORDS))))
            return
        for index in range(acc.childCount):
            walk(acc.getChildAtIndex(index), group)

    walk(app._accessible, None)  # noqa: SLF001 - the harness's handle on the window
    return items, groups


# What is checked, in the order of a summary line.
CHECKS = ("screen", "texts", "overlaps", "colours", "contrast")


class View:
    """What one look at the window found: its client area (x, y, width, height) and scale, its
    frame, where each control stands in the client area with the text it shows, the contrast of
    each text as drawn, and the problems found by check."""

    def __init__(self, client, scale, frame, items, ratios, problems):
        self.client, self.scale, self.frame = client, scale, frame
        self.places = {item.key: ((item.extents[0] - client[0], item.extents[1] - client[1],
                                   *item.extents[2:]), item.text) for item in items}
        self.ratios, self.problems = ratios, problems

    def summary(self):
        """The client size and scale, the number of problems by check and the lowest
        contrasts, on one line."""
        lowest = sorted(self.ratios.items(), key=lambda pair: pair[1])[:3]
        return (f"client {self.client[2]}x{self.client[3]} (scale {self.scale:.3f}); "
                + "; ".join(f"{check} {len(found) or 'ok'}"
                            for check, found in self.problems.items())
                + "; lowest contrast "
                + ", ".join(f"{key} {ratio:.3f}" for key, ratio in lowest))


def look_at(app, theme, area):
    """Reads the window of `app` on a desktop with GTK theme `theme` (a key of looks.THEMES) whose
    windows belong inside `area` (x, y, width, height): see the module's description."""
    atspi = app.desktop.atspi
    problems = {check: [] for check in CHECKS}
    designed = designed_overlaps(face(app.desktop.look))
    items, groups = read_window(app)
    x0, y0, width, height = x11.window_geometry(app.window)
    client = (x0, y0, width, height)
    scale = width / catalogue.form()["client"][0]

    # The window, frame included, inside the area.
    left, right, top, bottom = x11.frame_extents(app.window)
    frame = (x0 - left, y0 - top, width + left + right, height + top + bottom)
    if not inside(frame, area):
        problems["screen"].append(f"the window's frame {frame} is not inside {area}")

    def overlap(item, rect, other, other_rect):
        """Whether two rectangles overlap more than the designed window has them."""
        shared = intersection(rect, other_rect)
        if not shared:
            return False
        allowed = designed.get(frozenset((item.key, other.key)), 0) * scale
        return min(shared[2], shared[3]) > allowed + (1 if allowed else 0)

    # Each text whole: inside its own control (a box's within its frame) and the window (a
    # label's inside its group box too), and covered by no box, check box or other text.
    obstacles = [(i, i.extents) for i in items if i.role != atspi.ROLE_LABEL]
    obstacles += [(i, i.text_extents) for i in items]
    for item in items:
        own = item.extents
        if item.role == atspi.ROLE_TEXT:  # inside the box's frame
            own = (own[0] + 2, own[1] + 2, own[2] - 4, own[3] - 4)
        where = [("its control", own), ("the window", client)]
        if item.group and item.role != atspi.ROLE_TEXT:
            where.append((f"the group box {item.group}", groups[item.group]))
        for what, rect in where:
            if not inside(item.text_extents, rect):
                problems["texts"].append(f"{item.key}: its text {item.text!r} at "
                                         f"{item.text_extents} reaches out of {what} at "
                                         f"{rect}")
        for other, rect in obstacles:
            if other is not item and overlap(item, item.text_extents, other, rect):
                problems["texts"].append(f"{item.key}: its text {item.text!r} at "
                                         f"{item.text_extents} is covered by {other.key} "
                                         f"at {rect}")

    # No two controls overlap beyond what the designed window has, grown with the scale.
    for index, item in enumerate(items):
        for other in items[index + 1:]:
            if overlap(item, item.extents, other, other.extents):
                problems["overlaps"].append(f"{item.key} at {item.extents} and {other.key} "
                                            f"at {other.extents} overlap")

    # Colours as drawn: yellow input boxes, the others the theme's colour for text boxes,
    # and every text against its background.
    pixels = x11.Pixels(app.window)
    text_box = looks.THEMES[theme]["text box"]

    def colours(rect, skip=None):
        """How often each colour occurs in a screen rectangle, without `skip`."""
        found = collections.Counter()
        for y in range(max(rect[1], y0), min(rect[1] + rect[3], y0 + height)):
            for x in range(max(rect[0], x0), min(rect[0] + rect[2], x0 + width)):
                if not (skip and inside((x, y, 1, 1), skip)):
                    found[pixels.pixel(x - x0, y - y0)] += 1
        return found

    inputs = input_boxes()
    limits = catalogue.contrast()
    ratios = {}
    for item in items:
        if item.role == atspi.ROLE_TEXT:
            # The box's inside: its extents less a frame of 4 pixels, less its text.
            x, y, w, h = item.extents
            fill = colours((x + 4, y + 4, w - 8, h - 8), skip=item.text_extents)
            fill = fill.most_common(1)[0][0] if fill else None
            expected = YELLOW if item.key in inputs else text_box
            if fill != expected:
                problems["colours"].append(f"{item.key} is filled with {fill}, not "
                                           f"{expected}")
        seen = colours(item.text_extents)
        if not seen:
            continue  # out of the window, reported above
        background = seen.most_common(1)[0][0]
        ink = max(seen, key=lambda colour, bg=background: contrast(colour, bg))
        ratios[item.key] = contrast(ink, background)
        if item.key in inputs and background == YELLOW \
                and ratios[item.key] < limits["own background"]:
            problems["contrast"].append(f"{item.key}: its text {item.text!r} in {ink} on "
                                        f"yellow is not dark: {ratios[item.key]:.2f}:1")
        if ratios[item.key] < limits["legible"]:
            problems["contrast"].append(f"{item.key}: its text {item.text!r} in {ink} on "
                                        f"{background} has a contrast of "
                                        f"{ratios[item.key]:.2f}:1")

    return View(client, scale, frame, items, ratios, problems)


def _read_designed(path, font_face):
    """Starts the program on the designed desktop, in `font_face` at the largest size (to a
    tenth of a point) at which the window keeps its designed width, and writes the overlaps it
    shows there to `path`."""
    def look(size):
        return looks.Look(None, DESIGNED_DPI, f"{font_face} {size:g}")

    smallest, largest = 4.0, 24.0
    desktop = shared_desktop(look(smallest), live_settings=True)

    def started(size):
        desktop.announce(look(size))
        return App(desktop).start()

    def fits(size):
        app = started(size)
        try:
            return x11.window_geometry(app.window)[2] == catalogue.form()["client"][0]
        finally:
            app.stop()

    if not fits(smallest) or fits(largest):
        raise GuiError(f"{font_face} keeps the scale 1 at no size between {smallest:g} and "
                       f"{largest:g} points, or at every one")
    while largest - smallest > 0.1:
        middle = round((smallest + largest) / 2, 2)
        smallest, largest = (middle, largest) if fits(middle) else (smallest, middle)
    app = started(smallest)
    try:
        desktop.move_mouse(0, 0)
        app.settle()
        items, _ = read_window(app)
    finally:
        app.stop()
    with open(path, "w", encoding="utf-8") as file:
        json.dump([[sorted(pair), depth] for pair, depth in overlaps(items).items()], file)


if __name__ == "__main__":
    _read_designed(sys.argv[1], sys.argv[2])
