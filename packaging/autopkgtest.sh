#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs debian/tests against the installed package with autopkgtest and its null server: the
# tests run on the system this script runs on, which gets the package (and what the tests
# depend on) installed. So it runs only inside a throwaway root that packaging/debian-root.sh
# made (it refuses anywhere else), as root. Takes the packages that packaging/check-package.sh
# built. A package of another architecture than the system's is tested as that architecture's
# (--test-architecture): installed beside the system's packages, its programs run through the
# kernel's emulator (binfmt_misc), what the tests depend on otherwise is the system's own.
#   packaging/autopkgtest.sh [folder with the .changes file, default build-package/first]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(cd "${1:-build-package/first}" && pwd -P)
changes=("$folder"/tarvel_*.changes)
[ -f "${changes[0]}" ] || { echo "no tarvel_*.changes in $folder" >&2; exit 1; }
if [ ! -e /etc/tarvel-throwaway-root ]; then
  echo "autopkgtest.sh installs the package: it runs only in a root of packaging/debian-root.sh" >&2
  exit 1
fi

debs=("$folder"/tarvel_*.deb)
arch=$(dpkg-deb -f "${debs[0]}" Architecture)
foreign=()
[ "$arch" = "$(dpkg --print-architecture)" ] || foreign=(--test-architecture "$arch")

rm -rf "$folder/autopkgtest"
autopkgtest "${foreign[@]}" --output-dir "$folder/autopkgtest" "${changes[0]}" -- null
