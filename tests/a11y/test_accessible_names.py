#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in Tarvel's window: every box by a name of its own made from the
German texts a sighted person reads around it, the row label as the label for its boxes, and
the text of both dialogs. Runs under the GUI tests' desktop (Xvfb, openbox, the accessibility
bus)."""

from harness import dialogs, testcase, waiting

TEXT, CHECK_BOX, LABEL = "text", "check box", "label"

# Every control a screen reader user works with: its role, its accessible name ("<group>:
# <row label>, <column heading>"; lFlvMax's followed by its number at start-up), and the row
# label that is the label for it (None: named otherwise).
CONTROLS = {
    "eNikBaseConz": (TEXT, "Nikotin: Konzentration mg/ml, Basis", "Konzentration mg/ml"),
    "eNikBasePG": (TEXT, "Nikotin: PG Anteil in %, Basis", "PG Anteil in %"),
    "eNikBaseVG": (TEXT, "Nikotin: VG Anteil in %, Basis", "VG Anteil in %"),
    "eNikBaseConzDest": (TEXT, "Nikotin: Konzentration mg/ml, Ziel", "Konzentration mg/ml"),
    "eNikBasePGDest": (TEXT, "Nikotin: PG Anteil in %, Ziel", "PG Anteil in %"),
    "eNikBaseVGDest": (TEXT, "Nikotin: VG Anteil in %, Ziel", "VG Anteil in %"),
    "eNikVol": (TEXT, "Nikotin: Nikotin Basis Volumen in %, Ziel", "Nikotin Basis Volumen in %"),
    "lFlvMax": (LABEL, "Aroma: Max. Aroma 100", None),
    "eFlvConz": (TEXT, "Aroma: Konzentration %, Ziel", "Konzentration %"),
    "eFlvPG": (TEXT, "Aroma: PG Anteil in %, Basis", "PG Anteil in %"),
    "eFlvVG": (TEXT, "Aroma: VG Anteil in %, Basis", "VG Anteil in %"),
    "eFlvPGDest": (TEXT, "Aroma: PG Anteil in %, Ziel", "PG Anteil in %"),
    "eFlvVGDest": (TEXT, "Aroma: VG Anteil in %, Ziel", "VG Anteil in %"),
    "eFlvBrand": (TEXT, "Aroma: Marke und Typ des Aromas", None),
    "cbNullCan": (CHECK_BOX, "Nuller: PVG Kanisterware", None),
    "eNullBasePG": (TEXT, "Nuller: PG Anteil in %, Basis", "PG Anteil in %"),
    "eNullBaseVG": (TEXT, "Nuller: VG Anteil in %, Basis", "VG Anteil in %"),
    "eNullBasePGQual": (TEXT, "Nuller: PG Qualität in %, Basis", "PG Qualität in %"),
    "eNullBaseVGQual": (TEXT, "Nuller: VG Qualität in %, Basis", "VG Qualität in %"),
    "eNullBaseFlow": (TEXT, "Nuller: Flussmittel in %, Basis", "Flussmittel in %"),
    "eNullPG": (TEXT, "Nuller: PG Anteil in %, Anteile", "PG Anteil in %"),
    "eNullVG": (TEXT, "Nuller: VG Anteil in %, Anteile", "VG Anteil in %"),
    "eNullFlow": (TEXT, "Nuller: Flussmittel in %, Anteile", "Flussmittel in %"),
    "eNullBaseMix": (TEXT, "Nuller: Menge Nuller in ml, Basis", "Menge Nuller in ml"),
    "eNullMixPG": (TEXT, "Nuller: PG Nuller in ml, Anteile", "PG Nuller in ml"),
    "eNullMixVG": (TEXT, "Nuller: VG Nuller in ml, Anteile", "VG Nuller in ml"),
    "eNullMixFlow": (TEXT, "Nuller: Flussmittel in ml, Anteile", "Flussmittel in ml"),
    "eMixAmt": (TEXT, "Mix: Menge in ml", "Menge in ml"),
    "eMixNik": (TEXT, "Mix: Nikotin in ml", "Nikotin in ml"),
    "eMixFlv": (TEXT, "Mix: Aroma in ml", "Aroma in ml"),
    "eMixNull": (TEXT, "Mix: Nuller in ml", "Nuller in ml"),
    "eMixPG": (TEXT, "Mix: PG Gesamt in %", "PG Gesamt in %"),
    "eMixVG": (TEXT, "Mix: VG Gesamt in %", "VG Gesamt in %"),
    "eMixFlow": (TEXT, "Mix: Fluss Gesamt in %", "Fluss Gesamt in %"),
}

# The blue headings above the columns of boxes, by group.
COLUMN_HEADINGS = {"Nikotin": ("Basis", "Ziel"), "Aroma": ("Basis", "Ziel"),
                   "Nuller": ("Basis", "Anteile"), "Mix": ()}


class AccessibleNamesTest(testcase.GuiTestCase):

    def setUp(self):
        super().setUp()
        self.start()
        self.atspi = self.desktop.atspi
        self.frame = self.app._accessible  # noqa: SLF001 - the harness's handle on the window
        # Every accessible of the window with its role and name, read once.
        self.everything = [(acc, acc.getRoleName(), acc.name)
                           for acc in self.atspi.findAllDescendants(self.frame, lambda _: True)]

    def named(self, name):
        found = [acc for acc, _, acc_name in self.everything if acc_name == name]
        self.assertEqual(len(found), 1, f"{len(found)} accessibles named {name!r}")
        return found[0]

    def targets(self, accessible, relation):
        return [r.getTarget(i) for r in accessible.getRelationSet()
                if r.getRelationType() == relation for i in range(r.getNTargets())]

    def text_of(self, accessible):
        text = accessible.queryText()
        return text.getText(0, text.characterCount)

    def extents(self, accessible):
        return accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)

    def group_of(self, accessible):
        """The caption of the group box that holds a control."""
        parent = accessible.parent
        while parent is not None and parent != self.frame:
            if parent.getRoleName() == "panel" and parent.name in COLUMN_HEADINGS:
                return parent.name
            parent = parent.parent
        return None

    def test_every_control_found_by_a_name_of_its_own(self):
        for component, (role, name, _) in CONTROLS.items():
            with self.subTest(component=component):
                self.assertEqual(self.named(name).getRoleName(), role)

    def test_no_box_without_a_name_of_its_own(self):
        boxes = [name for _, role, name in self.everything if role in (TEXT, CHECK_BOX)]
        self.assertEqual(sorted(boxes),
                         sorted(name for role, name, _ in CONTROLS.values() if role != LABEL))

    def test_names_are_made_of_the_texts_around_the_box(self):
        headings = {}
        for acc, role, name in self.everything:
            if role == LABEL and name in COLUMN_HEADINGS.get(self.group_of(acc), ()):
                x, _, width, _ = self.extents(acc)
                headings.setdefault(self.group_of(acc), []).append((x + width / 2, name))

        for component, (_, name, row_label) in CONTROLS.items():
            with self.subTest(component=component):
                box = self.named(name)
                group = self.group_of(box)
                self.assertEqual(name.split(": ", 1)[0], group)
                # No labelled-by: a screen reader would speak the row label's text, which
                # several boxes share, instead of the box's own name.
                self.assertEqual(self.targets(box, self.atspi.RELATION_LABELLED_BY), [])
                labels = [acc for acc, role, _ in self.everything if role == LABEL
                          and box in self.targets(acc, self.atspi.RELATION_LABEL_FOR)]
                if row_label is None:
                    self.assertEqual(labels, [])
                    continue

                # Its row label, which lies to its left on the same row, is the label for it.
                self.assertEqual([self.text_of(label) for label in labels], [row_label])
                label = labels[0]
                self.assertEqual(self.group_of(label), group)
                x, y, width, height = self.extents(box)
                lx, ly, _, lheight = self.extents(label)
                self.assertLessEqual(abs((ly + lheight / 2) - (y + height / 2)), 6)
                self.assertLess(lx, x)
                self.assertEqual(name.split(": ", 1)[1].split(", ")[0], row_label)

                # Where a group has columns, the name ends with the heading nearest above it.
                if headings.get(group):
                    nearest = min(headings[group], key=lambda h: abs(h[0] - (x + width / 2)))
                    self.assertEqual(name, f"{group}: {row_label}, {nearest[1]}")
                else:
                    self.assertEqual(name, f"{group}: {row_label}")

    def type_into(self, name, text):
        """Clicks into the box with this accessible name, types `text` over its text and
        presses Enter, as a person does."""
        box = self.named(name)
        self.desktop.click(*self.app.centre(box))
        waiting.wait_until(lambda: box.getState().contains(self.atspi.STATE_FOCUSED),
                           what=f"the focus in {name!r}")
        self.desktop.key("End", "shift+Home", "BackSpace")
        if text:
            self.desktop.type(text)
        waiting.wait_until(lambda: self.text_of(box) == text, what=f"{name!r} to show {text!r}")
        self.desktop.key("Return")

    def test_names_stay_when_the_texts_change(self):
        flavour_max = self.named("Aroma: Max. Aroma 100")
        self.type_into("Nikotin: Konzentration mg/ml, Ziel", "6")
        share = self.named("Nikotin: Nikotin Basis Volumen in %, Ziel")
        waiting.wait_until(lambda: self.text_of(share) == "30", what="the nicotine base's share")
        # Only lFlvMax's name changes, with the number it shows.
        self.assertEqual(self.text_of(flavour_max), "70")
        self.assertEqual(flavour_max.name, "Aroma: Max. Aroma 70")
        self.assertEqual(share.name, "Nikotin: Nikotin Basis Volumen in %, Ziel")

    def assert_dialog_readable(self, text, buttons):
        dialog = self.app.wait_dialog()
        self.assertIn(dialog.accessible.getRoleName(), ("dialog", "alert"))
        self.assertEqual(dialog.text(), text)
        self.assertEqual(sorted(dialog.buttons()), sorted(buttons))
        # The focus goes into the dialog, so a screen reader announces it.
        waiting.wait_until(lambda: self.atspi.findDescendant(
            dialog.accessible, lambda acc: acc.getState().contains(self.atspi.STATE_FOCUSED)),
            what="the focus inside the dialog")
        return dialog

    def test_dialog_texts_are_readable(self):
        self.type_into("Nikotin: Konzentration mg/ml, Ziel", "12")
        self.desktop.type(",")
        self.assert_dialog_readable("Falsches Zeichen: 44", ["OK"])
        self.desktop.key("Return")
        self.app.wait_no_dialog()

        self.type_into("Nikotin: Konzentration mg/ml, Basis", "")
        self.assert_dialog_readable(dialogs.error_text('"" is an invalid float'),
                                    ["OK", "Cancel"])
        self.desktop.key("Return")
        self.app.wait_no_dialog()


if __name__ == "__main__":
    testcase.main()
