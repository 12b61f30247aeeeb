#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package with apt-get as a user would, checks that the program, its
# manual page and its menu entry are in place, then purges it and checks that nothing of it
# is left. Changes the system it runs on: use a machine or container made for it, as root.
#   packaging/apt-roundtrip.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(echo "$out"/tarvel_*.deb)
if dpkg-query -W tarvel >/dev/null 2>&1; then
  echo "tarvel is already installed here; not touching it" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "$deb" >/dev/null
dpkg-query -L tarvel >"$out/files"
[ "$(command -v tarvel)" = /usr/bin/tarvel ]
[ "$(man -w tarvel)" = /usr/share/man/man1/tarvel.1.gz ]
[ -f /usr/share/applications/tarvel.desktop ]
[ -f /usr/share/icons/hicolor/scalable/apps/tarvel.svg ]

apt-get purge -y -q tarvel >/dev/null
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done <"$out/files"
[ -e /usr/share/doc/tarvel ] && { echo "left behind: /usr/share/doc/tarvel" >&2; left=1; }
[ "$left" -eq 0 ]
echo "apt round trip: ok"
