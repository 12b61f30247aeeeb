#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Tarvel needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config clang clang-format libclang-rt-dev locales
  libgtk2.0-dev libx11-dev libgtest-dev libbenchmark-dev
  # window tests and screenshots; memcheck for the memory test
  valgrind
  xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils imagemagick
  # a second window manager, whose frame differs from openbox's, for the panels and small screens
  metacity
  dbus dbus-x11 at-spi2-core libatk-adaptor libgail-common python3 python3-pyatspi python3-gi gir1.2-atspi-2.0
  # the desktops the window is tested on: a settings daemon, GNOME's, the accessibility and
  # MATE's GTK 2 themes with their engines
  xsettingsd gnome-themes-extra gnome-accessibility-themes gtk2-engines mate-themes
  # the fonts: DejaVu, which GTK's default "Sans" is where it is installed and which the
  # README's scales and sizes were measured in, and Nimbus Sans for a desktop in another face
  fonts-dejavu-core fonts-urw-base35
  # the screen reader test: Orca speaking through speech-dispatcher, accessibility switched on
  # through gsettings
  orca speech-dispatcher speech-dispatcher-audio-plugins libao4 dconf-gsettings-backend dconf-service libglib2.0-bin
  # the input-method frameworks that the editing and key filter tests type through: ibus with
  # its GTK 2 module and its XIM server, fcitx5 with its GTK 2 module
  ibus ibus-gtk fcitx5 fcitx5-frontend-gtk2
  # desktop integration: icon rendering, validators, man for the manual page check
  librsvg2-bin desktop-file-utils appstream man-db
  # Debian's build flags for the build matrix; the throwaway roots of Debian 12 and 13 in
  # which packaging/debian-root.sh builds, lints and tests the Debian package
  dpkg-dev mmdebstrap
  # start-up benchmark (bench/startup): an X client on Xlib, Damage and XTEST; callgrind
  libx11-dev libxdamage-dev libxtst-dev valgrind
  # the calculator built for Debian's other architectures (scripts/cross-arch.sh): Debian's
  # cross compilers, GoogleTest's source to build for each, qemu-user to run what they make
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-arm-linux-gnueabi g++-powerpc64le-linux-gnu
  g++-s390x-linux-gnu g++-riscv64-linux-gnu g++-i686-linux-gnu googletest qemu-user
  # the arm64 package's checks in a throwaway root run arm64 programs through the kernel's
  # binfmt_misc and qemu-user-static (below); mmdebstrap tests that with arch-test
  qemu-user-static binfmt-support arch-test
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The kernel runs arm64 programs through qemu-user-static once binfmt_misc knows it. A system
# with a service manager registers it as the package is installed; a container without one
# (or one whose binfmt_misc is not mounted) is set up here. Where that is not allowed, only the
# release tier's arm64 package check cannot run, and says so.
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  { [ -e /proc/sys/fs/binfmt_misc/register ] ||
    "${sudo_cmd[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc; } &&
    "${sudo_cmd[@]}" update-binfmts --enable qemu-aarch64 ||
    echo "setup: arm64 programs cannot be run through binfmt_misc here" >&2
fi

# The tests run the program under a German locale too, whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
