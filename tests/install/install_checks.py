# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what `cmake --install` and the Debian package deliver: every file where a Linux
desktop looks for it, both freedesktop validators, the package's fields, contents and
dependencies.

CTest runs InstallTree and Validators after its fixture has staged the install tree (see
CMakeLists.txt). packaging/check-package.sh runs Package on the packages that dpkg-buildpackage
made. The paths come in through the environment.
"""

import gzip
import os
import re
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = os.environ["TARVEL_SOURCE_DIR"]
PREFIX = os.environ.get("TARVEL_INSTALL_PREFIX", "/usr/local")
DESTDIR = os.environ.get("TARVEL_DESTDIR", "")
PACKAGE_DIR = os.environ.get("TARVEL_PACKAGE_DIR", "")
VERSION = os.environ.get("TARVEL_VERSION", "")

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The AppStream ID, a reverse domain name whose metainfo file is named after it. Its domain is
# the placeholder tarvel.invalid, whose top-level domain appstreamcli does not know: the one
# info it gives about that is lowered so that everything else fails the check.
APPSTREAM_ID = "invalid.tarvel.Tarvel"
METAINFO = f"share/metainfo/{APPSTREAM_ID}.metainfo.xml"
APPSTREAM_OVERRIDE = "--override=cid-maybe-not-rdns=pedantic"

# Every file that an install delivers, relative to the prefix, with its permissions.
INSTALLED = {
    "bin/tarvel": 0o755,
    "share/applications/tarvel.desktop": 0o644,
    METAINFO: 0o644,
    "share/man/man1/tarvel.1.gz": 0o644,
    "libexec/tarvel/tarvel-headless": 0o755,
    "share/icons/hicolor/scalable/apps/tarvel.svg": 0o644,
    **{f"share/icons/hicolor/{n}x{n}/apps/tarvel.png": 0o644 for n in ICON_SIZES},
}

# AppStream 1.0 wants the developer as <developer id="...">, a tag that AppStream 0.16
# (Debian 12) does not know yet: there, that tag alone may be reported, as an info.
APPSTREAM_BEFORE_DEVELOPER_TAG = {"unknown-tag developer"}

# The window's icon, and how far the scalable icon rendered at its size may differ from it
# (root mean square over all channels, 0 to 1). The two are one drawing rendered by two
# libraries: they differ by about 0.06 at the anti-aliased edges, a colour changed or the
# drawing moved by two pixels gives 0.12 or more.
WINDOW_ICON = os.path.join(SOURCE, "window", "tarvel_icon.png")
ICON_TOLERANCE = 0.09


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, check=False, **kwargs)


def png_header(path):
    """(width, height, colour type) from a PNG's IHDR chunk."""
    with open(path, "rb") as png:
        head = png.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    width, height = struct.unpack(">II", head[16:24])
    return width, height, head[25]


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


class InstallTree(unittest.TestCase):
    """A DESTDIR install into a fresh folder."""

    maxDiff = None

    def setUp(self):
        self.root = os.path.join(DESTDIR, PREFIX.lstrip("/"))

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_every_file_where_it_belongs(self):
        found = {}
        for folder, _, files in os.walk(DESTDIR):
            for name in files:
                full = os.path.join(folder, name)
                found[os.path.relpath(full, self.root)] = os.stat(full).st_mode & 0o777
        self.assertEqual(found, INSTALLED)

    def test_programs_are_executables(self):
        for program in ("bin/tarvel", "libexec/tarvel/tarvel-headless"):
            with self.subTest(program=program), open(self.path(program), "rb") as exe:
                self.assertEqual(exe.read(4), b"\x7fELF")

    def test_icons_have_the_size_of_their_folder(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                png = self.path(f"share/icons/hicolor/{size}x{size}/apps/tarvel.png")
                self.assertEqual(png_header(png), (size, size, 6))  # 6: RGBA
        svg = ET.parse(self.path("share/icons/hicolor/scalable/apps/tarvel.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(svg.get("viewBox"), "0 0 48 48")

    def test_icon_is_the_window_icon(self):
        width, height, _ = png_header(WINDOW_ICON)
        self.assertEqual(width, height)
        rendered = self.path(f"share/icons/hicolor/{width}x{width}/apps/tarvel.png")
        # compare prints the distance on stderr and exits 1 when the images differ at all.
        result = run(["compare", "-metric", "RMSE", rendered, WINDOW_ICON, "null:"])
        match = re.search(r"\(([0-9.eE+-]+)\)", result.stderr)
        self.assertIsNotNone(match, result.stderr)
        self.assertLess(float(match.group(1)), ICON_TOLERANCE,
                        "the hicolor icon is no longer the drawing of the window's icon")

    def test_desktop_entry_names_the_installed_program_and_icon(self):
        entry = desktop_entry(self.path("share/applications/tarvel.desktop"))
        self.assertEqual(entry["Exec"].split()[0], "tarvel")
        self.assertTrue(os.path.isfile(self.path("bin/" + entry["Exec"].split()[0])))
        self.assertEqual(entry["Icon"], "tarvel")
        self.assertIn("Calculator", entry["Categories"].split(";"))
        self.assertEqual(entry["Terminal"], "false")

    def test_metainfo_names_the_desktop_entry_and_the_screenshot(self):
        root = ET.parse(self.path(METAINFO)).getroot()
        self.assertEqual(root.findtext("id"), APPSTREAM_ID)
        self.assertEqual(root.findtext("launchable[@type='desktop-id']"), "tarvel.desktop")
        self.assertEqual(root.findtext("provides/binary"), "tarvel")
        self.assertEqual(root.find("releases/release").get("version"), VERSION)
        image = root.findtext("screenshots/screenshot[@type='default']/image")
        self.assertRegex(image, r"^https://[^@]+\.png$")
        self.assertRegex(root.findtext("url[@type='homepage']"), r"^https://")
        self.assertTrue(root.find("developer").get("id"))
        self.assertTrue(root.findtext("developer/name"))

    def test_manual_page_renders_without_warnings(self):
        with tempfile.NamedTemporaryFile(suffix=".1") as page:
            with gzip.open(self.path("share/man/man1/tarvel.1.gz")) as packed:
                page.write(packed.read())
            page.flush()
            # Into a pipe, man removes the formatting (bold, underlining: overstrikes, or SGR
            # sequences from groff 1.23 on) unless MAN_KEEP_FORMATTING is set, to any value.
            env = {name: value for name, value in os.environ.items()
                   if name != "MAN_KEEP_FORMATTING"}
            result = run(["man", "--warnings", "-E", "UTF-8", "-l", page.name],
                         env={**env, "MANWIDTH": "80", "LC_ALL": "C.UTF-8", "MANPAGER": "cat",
                              "PAGER": "cat"})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        text = result.stdout
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "GROUPS", "NUMBERS",
                        "NEGATIVE AMOUNTS"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        self.assertIn(f"Tarvel {VERSION}", text)


class Validators(unittest.TestCase):
    """desktop-file-validate and appstreamcli on the installed files."""

    def setUp(self):
        self.root = os.path.join(DESTDIR, PREFIX.lstrip("/"))

    def test_desktop_entry(self):
        result = run(["desktop-file-validate",
                      os.path.join(self.root, "share/applications/tarvel.desktop")])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def validate(self, command, path):
        result = run(["appstreamcli", command, "--no-net", "--strict", APPSTREAM_OVERRIDE, path])
        if result.returncode == 0:
            return
        issues = set(re.findall(r"(?m)^\s*[EWI]: [^:\s]+:[^:\s]*: (.*?)\s*$", result.stdout))
        version = re.search(r"\b(\d+)\.\d+", run(["appstreamcli", "--version"]).stdout)
        old = version is not None and version.group(1) == "0"
        if not (old and issues and issues <= APPSTREAM_BEFORE_DEVELOPER_TAG):
            self.fail(result.stdout + result.stderr)

    def test_metainfo(self):
        self.validate("validate", os.path.join(self.root, METAINFO))

    def test_install_tree(self):
        # Also finds a metainfo whose desktop entry or icon is missing from the tree.
        self.validate("validate-tree", self.root)


class Package(unittest.TestCase):
    """The binary package that dpkg-buildpackage made, with its debug symbols beside it."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        # The package's architecture: this system's, or the one it was cross-built for.
        cls.arch = os.environ.get("TARVEL_PACKAGE_ARCH") or \
            run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = os.path.join(PACKAGE_DIR, f"tarvel_{VERSION}_{cls.arch}.deb")
        cls.tree = tempfile.TemporaryDirectory()
        result = run(["dpkg-deb", "-x", cls.deb, cls.tree.name])
        if result.returncode != 0:
            raise AssertionError(f"cannot unpack {cls.deb}: {result.stderr}")

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def field(self, name):
        result = run(["dpkg-deb", "-f", self.deb, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_fields(self):
        # The package's version comes from debian/changelog; it must be the project's version
        # (CMakeLists.txt), which the build writes into the metainfo and the manual page.
        for name, expected in (("Package", "tarvel"), ("Version", VERSION),
                               ("Architecture", self.arch), ("Section", "utils"),
                               ("Priority", "optional")):
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
        description = run(["dpkg-deb", "-I", self.deb]).stdout
        self.assertRegex(description, r"(?m)^ Description: calculator for mixing e-cigarette "
                                      r"liquids\n(  \S.{0,78}\n)+")

    def test_dependencies_are_the_linked_runtime_libraries(self):
        depends = {}
        for item in self.field("Depends").split(", "):
            match = re.fullmatch(r"([a-z0-9.+-]+)(?: \(>= ([^)]+)\))?", item)
            self.assertIsNotNone(match, f"unexpected dependency {item!r}")
            depends[match.group(1)] = match.group(2)
        # dpkg-shlibdeps gives every library with the least version the programs need. Debian
        # 13 renamed libraries whose interface has a time_t for its 64-bit one (libgtk2.0-0t64).
        for library in ("libgtk2.0-0", "libglib2.0-0", "libc6"):
            with self.subTest(library=library):
                names = [name for name in (library, library + "t64") if name in depends]
                self.assertEqual(len(names), 1, depends)
                self.assertIsNotNone(depends[names[0]])
        # The C++ library is a dependency exactly when a program links its shared object.
        needed = set()
        for program in ("usr/bin/tarvel", "usr/libexec/tarvel/tarvel-headless"):
            dynamic = run(["readelf", "-dW", os.path.join(self.tree.name, program)]).stdout
            needed.update(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
        self.assertEqual("libstdc++6" in depends, "libstdc++.so.6" in needed)
        self.assertEqual([p for p in depends if p.endswith("-dev")], [])

    def test_contents_are_the_install_tree_under_usr(self):
        listing = run(["dpkg-deb", "--contents", self.deb])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        files, owners, folders = {}, set(), set()
        for line in listing.stdout.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            owners.add(owner)
            if mode.startswith("d"):
                folders.add(mode)
            else:
                files[path] = mode
        shipped = {**INSTALLED, "share/doc/tarvel/copyright": 0o644,
                   "share/doc/tarvel/changelog.gz": 0o644}
        expected = {f"./usr/{path}": stat.filemode(stat.S_IFREG | perm)
                    for path, perm in shipped.items()}
        self.assertEqual(files, expected)
        self.assertEqual(owners, {"root/root"})
        self.assertEqual(folders, {"drwxr-xr-x"})

    def test_programs_are_stripped_and_their_symbols_in_the_debug_package(self):
        debug_deb = os.path.join(PACKAGE_DIR, f"tarvel-dbgsym_{VERSION}_{self.arch}.deb")
        debug_files = run(["dpkg-deb", "--contents", debug_deb]).stdout
        for program in ("usr/bin/tarvel", "usr/libexec/tarvel/tarvel-headless"):
            with self.subTest(program=program):
                path = os.path.join(self.tree.name, program)
                sections = run(["readelf", "-SW", path]).stdout
                self.assertIn(".text", sections)
                self.assertNotIn(".debug_info", sections)
                self.assertNotIn(".symtab", sections)
                note = run(["readelf", "-nW", path]).stdout
                build_id = re.search(r"Build ID: ([0-9a-f]{2})([0-9a-f]+)", note)
                self.assertIsNotNone(build_id, note)
                self.assertIn(f"./usr/lib/debug/.build-id/{build_id.group(1)}/"
                              f"{build_id.group(2)}.debug", debug_files)

    def test_apt_can_install_it(self):
        # A simulation: apt resolves the dependencies against this system's Debian release
        # without changing anything.
        result = run(["apt-get", "--simulate", "--no-install-recommends", "install", self.deb])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # apt names a package of another architecture than the system's with it.
        self.assertRegex(result.stdout, rf"(?m)^Inst tarvel(:{self.arch})? \({re.escape(VERSION)} ")
        self.assertNotRegex(result.stdout, r"(?m)^Remv ")


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
