#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package with apt-get as a user would, checks that the program, its
# manual page and its menu entry are in place, then purges it and checks that nothing of it
# is left. It changes the system it runs on, so it runs only inside a throwaway root that
# packaging/debian-root.sh made (it refuses anywhere else), as root. Takes the package that
# packaging/check-package.sh built.
#   packaging/apt-roundtrip.sh [folder with the .deb, default build-package/first]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(cd "${1:-build-package/first}" && pwd -P)
# The package of this system's architecture, or of the one it was cross-built for, whose
# libraries apt then installs beside the system's.
debs=("$folder"/tarvel_"$(dpkg-parsechangelog -l debian/changelog -S Version)"_*.deb)
deb=${debs[0]}
[ ${#debs[@]} -eq 1 ] && [ -f "$deb" ] || { echo "not one tarvel package in $folder" >&2; exit 1; }
if [ ! -e /etc/tarvel-throwaway-root ]; then
  echo "apt-roundtrip.sh installs the package: it runs only in a root of packaging/debian-root.sh" >&2
  exit 1
fi

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q)
files=$(mktemp)
trap 'rm -f "$files"' EXIT

"${apt[@]}" install --no-install-recommends "$deb" >/dev/null
dpkg-query -L tarvel >"$files"
[ "$(command -v tarvel)" = /usr/bin/tarvel ]
[ "$(man -w tarvel)" = /usr/share/man/man1/tarvel.1.gz ]
[ -f /usr/share/applications/tarvel.desktop ]
[ -f /usr/share/icons/hicolor/scalable/apps/tarvel.svg ]
[ -x /usr/libexec/tarvel/tarvel-headless ]

"${apt[@]}" purge tarvel >/dev/null
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done <"$files"
[ -e /usr/share/doc/tarvel ] && { echo "left behind: /usr/share/doc/tarvel" >&2; left=1; }
[ "$left" -eq 0 ]
echo "apt round trip: ok"
