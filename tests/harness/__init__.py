# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real Tarvel window the way a person does, for the window tests.

A test module starts one `desktop.Desktop` (Xvfb on a free display, openbox, a session D-Bus and
the accessibility bus, and for a `looks.Look` other than the bare one a settings daemon
announcing its GTK theme, resolution and font), then starts the program as an `app.App` as often
as it needs a fresh window. Input goes through XTEST (xdotool); what the person sees is read back
through AT-SPI (the controls' texts, focus, visibility, the dialogs) and through the X properties
of the windows (xprop, xwininfo).

The modules, by job:
- `programs`: where the program, the headless driver and the catalogue tool are;
- `catalogue`: the window's controls and the key filter's answers, asked of tarvel-catalogue;
- `headless`: the calculator without a window, and the escapes of its scripts;
- `waiting`: polling for what the program should do, and the error a failed check raises;
- `x11`: X properties, window geometry, selections, pictures of windows, a panel;
- `looks`: what a desktop's settings daemon announces, and what each GTK theme draws;
- `desktop`: the display stack of one test process;
- `app`, `dialogs`: one run of the program and its modal dialogs;
- `sight`: the whole window read back as a person sees it;
- `testcase`: the test base and the runner.

Nothing here runs a program at import: the catalogue is read when first asked for, and a test
whose programs are not built skips, saying which.

Run with Debian's own Python (/usr/bin/python3): it has gi and pyatspi. CTest puts this folder's
parent on PYTHONPATH; from the source tree, `PYTHONPATH=tests /usr/bin/python3 tests/window/...`.
"""
