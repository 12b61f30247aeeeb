# SPDX-License-Identifier: GPL-3.0-or-later
"""The input-method frameworks that the window tests type through.

A Debian desktop puts one between the keyboard and every program: GNOME's im-config picks ibus's
GTK module, KDE and others fcitx5's, and where a toolkit's own module is missing, GTK's XIM module
with ibus as the XIM server. Each daemon runs for the test desktop in a session of its own, with
its configuration in the desktop's temporary home, and the program is started with the
environment that such a desktop gives it.

`TARVEL_INPUT_METHOD` picks the framework of a test process:
- "gtk" (the default): GTK's own simple module, no daemon;
- "ibus", "fcitx5": ibus's and fcitx5's GTK 2 modules with their key snooper off
  (IBUS_DISABLE_SNOOPER, FCITX_DISABLE_SNOOPER). With the snooper a module takes every key before
  any widget; without it, as in GTK 3 and 4, which have no snoopers, the window's widgets get
  each key first and the module hands it to its daemon from there, which is the harder case;
- "xim": GTK's XIM module, with ibus as the XIM server (XMODIFIERS=@im=ibus).
"""

import glob
import os
import shutil
import signal
import subprocess

from harness.waiting import wait_until

NAMES = ("gtk", "ibus", "fcitx5", "xim")
DAEMON_TIMEOUT = 30.0  # seconds for a daemon to come up on a loaded machine


def _run(args):
    """The exit status and standard output of a daemon's tool."""
    result = subprocess.run(args, capture_output=True, text=True, timeout=30, check=False)
    return result.returncode, result.stdout.strip()


def _wait(probe, what):
    wait_until(probe, timeout=DAEMON_TIMEOUT, what=what, interval=0.1)


def _gtk_module(file_name):
    """Whether GTK 2 has the input-method module `file_name` installed."""
    return bool(glob.glob(f"/usr/lib/*/gtk-2.0/*/immodules/{file_name}")
                or glob.glob(f"/usr/lib*/gtk-2.0/*/immodules/{file_name}"))


class InputMethod:
    """One framework: what it needs installed, the environment the program gets, its daemon."""

    name = "gtk"
    module = None  # the GTK 2 module's file, which must be loaded into the program
    programs = ()  # the daemon's programs
    environment = {"GTK_IM_MODULE": "gtk-im-context-simple"}

    def __init__(self):
        self.daemon = None
        self.log = None

    def missing(self):
        """Why the framework cannot run here, or None."""
        for program in self.programs:
            if not (shutil.which(program) or os.access(program, os.X_OK)):
                return f"{self.name}: {program} is not installed"
        if self.module and not _gtk_module(self.module):
            return f"{self.name}: GTK 2's module {self.module} is not installed"
        return None

    def start(self, spawn, home):
        """Starts the daemon with `spawn` (a function like subprocess.Popen that puts it in a
        session of its own) and its configuration under `home`, sets the environment the
        program is started with, and waits until the daemon serves."""
        for variable in ("GTK_IM_MODULE", "XMODIFIERS", "IBUS_DISABLE_SNOOPER",
                         "FCITX_DISABLE_SNOOPER"):
            os.environ.pop(variable, None)
        os.environ.update(self.environment)
        self.log = os.path.join(home, f"{self.name}.log")

    def stop_daemon(self, stopped):
        """Stops (True) or continues (False) the daemon's processes, as a hung daemon would."""
        if self.daemon is not None:
            os.killpg(self.daemon.pid, signal.SIGSTOP if stopped else signal.SIGCONT)

    def problems(self, pid):
        """What shows that the framework does not handle the keys of the program `pid`: its
        module not loaded, or the daemon's tool naming no engine. An empty list when it does."""
        if not self.module:
            return []
        with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
            loaded = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
        if self.module not in loaded:
            return [f"GTK's module {self.module} is not loaded into the program"]
        return self.engine_problems()

    def engine_problems(self):
        return []

    def __str__(self):
        return self.name


class IBus(InputMethod):
    name = "ibus"
    module = "im-ibus.so"
    programs = ("ibus-daemon", "ibus", "/usr/libexec/ibus-memconf")
    environment = {"GTK_IM_MODULE": "ibus", "IBUS_DISABLE_SNOOPER": "1"}
    engine = "xkb:us::eng"
    daemon_options = ()

    def start(self, spawn, home):
        super().start(spawn, home)
        # No panel, no emoji extension, and the settings in memory, not in the user's dconf.
        # The daemon writes its bus address under XDG_CONFIG_HOME, in the desktop's home.
        with open(self.log, "w", encoding="utf-8") as log:
            self.daemon = spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                 "--config=/usr/libexec/ibus-memconf", *self.daemon_options],
                                stdout=log, stderr=subprocess.STDOUT)
        _wait(lambda: _run(["ibus", "list-engine"])[0] == 0, "ibus-daemon to serve")
        _wait(lambda: _run(["ibus", "engine", self.engine])[0] == 0,
              f"ibus to take the engine {self.engine}")

    def engine_problems(self):
        status, engine = _run(["ibus", "engine"])
        if status != 0 or engine != self.engine:
            return [f"ibus names the engine {engine!r} (status {status}), not {self.engine!r}"]
        return []


class XimIBus(IBus):
    name = "xim"
    module = "im-xim.so"
    programs = (*IBus.programs, "/usr/libexec/ibus-x11")
    environment = {"GTK_IM_MODULE": "xim", "XMODIFIERS": "@im=ibus"}
    daemon_options = ("--xim",)

    def start(self, spawn, home):
        super().start(spawn, home)
        # The XIM server registers itself on the root window.
        _wait(lambda: "@server=ibus" in _run(["xprop", "-root", "XIM_SERVERS"])[1],
              "ibus-x11 to register as the XIM server")


class Fcitx5(InputMethod):
    name = "fcitx5"
    module = "im-fcitx5.so"
    programs = ("fcitx5", "fcitx5-remote")
    environment = {"GTK_IM_MODULE": "fcitx", "FCITX_DISABLE_SNOOPER": "1"}
    engine = "keyboard-us"

    def start(self, spawn, home):
        super().start(spawn, home)
        # One group with the US keyboard. Only the D-Bus front end that the GTK module talks
        # to and the keyboard engine: no panel, no XIM server, no clipboard of its own, and no
        # connection to the X server, from which it would set the keyboard layout itself.
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "profile"), "w", encoding="utf-8") as profile:
            profile.write("[Groups/0]\nName=Default\nDefault Layout=us\n"
                          f"DefaultIM={self.engine}\n\n[Groups/0/Items/0]\n"
                          f"Name={self.engine}\nLayout=\n\n[GroupOrder]\n0=Default\n")
        with open(self.log, "w", encoding="utf-8") as log:
            self.daemon = spawn(["fcitx5", "--disable=all",
                                 "--enable=dbus,dbusfrontend,keyboard"],
                                stdout=log, stderr=subprocess.STDOUT)
        _wait(lambda: _run(["fcitx5-remote"])[0] == 0, "fcitx5 to serve")

    def engine_problems(self):
        # The engine of the input context that has the focus: the program's.
        status, engine = _run(["fcitx5-remote", "-n"])
        if status != 0 or engine != self.engine:
            return [f"fcitx5 names the engine {engine!r} (status {status}), not {self.engine!r}"]
        return []


def chosen():
    """The framework that TARVEL_INPUT_METHOD names, not yet started."""
    name = os.environ.get("TARVEL_INPUT_METHOD", "gtk")
    kinds = {"gtk": InputMethod, "ibus": IBus, "fcitx5": Fcitx5, "xim": XimIBus}
    if name not in kinds:
        raise RuntimeError(f"TARVEL_INPUT_METHOD={name!r} names none of {', '.join(NAMES)}")
    return kinds[name]()
