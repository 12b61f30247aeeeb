#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs debian/tests against the installed package with autopkgtest and its null server: the
# tests run on this machine, which gets the package (and what the tests depend on) installed;
# the package is purged again afterwards, whatever fails. As root (or through sudo), on a
# machine where tarvel is not installed otherwise. Takes the packages that packaging/check-package.sh built.
#   packaging/autopkgtest.sh [folder with the .changes file, default build-package/first]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(cd "${1:-build-package/first}" && pwd -P)
changes=("$folder"/tarvel_*.changes)
[ -f "${changes[0]}" ] || { echo "no tarvel_*.changes in $folder" >&2; exit 1; }
if dpkg-query -W -f='${Status}' tarvel 2>/dev/null | grep -q 'install ok installed'; then
  echo "tarvel is already installed here; not touching it" >&2
  exit 1
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
trap '"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tarvel >/dev/null 2>&1 || true' EXIT
"${as_root[@]}" rm -rf "$folder/autopkgtest"
"${as_root[@]}" autopkgtest --output-dir "$folder/autopkgtest" "${changes[0]}" -- null
