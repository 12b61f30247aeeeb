#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package from this tree and, from it, the binary packages twice, as
# Debian's reproducible builds check them: in two folders of different paths, the second one
# 397 days later (faketime), with another umask, locale, time zone, home folder and
# environment, and with the nocheck build profile, which must not change what is built either
# (the first build runs the tests). The .deb files of both builds must be the same bytes.
# Then checks the first
# build: lintian --pedantic on its .dsc, .changes and .deb files (every tag fails the check
# unless debian/ overrides it with a reason), and the package checks of
# tests/install/install_checks.py.
#   packaging/check-package.sh [--host-arch ARCH] [output folder, default build-package]
# The first build's files stay in OUTPUT/first for packaging/autopkgtest.sh and
# packaging/apt-roundtrip.sh. With --host-arch, the packages are for that Debian architecture,
# cross-built here with its build dependencies installed beside this system's (multiarch): the
# build runs its own programs for that architecture (the icon decoder, the tests) as the kernel
# runs them, through an emulator (binfmt_misc).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd -P)
arch=$(dpkg --print-architecture)
cross=()
cross_options=
cross_profiles=
if [ "${1:-}" = --host-arch ] && [ $# -ge 2 ]; then
  if [ "$2" != "$arch" ]; then
    arch=$2
    cross=(--host-arch "$arch")
    cross_options=crossbuildcanrunhostbinaries
    cross_profiles=cross
  fi
  shift 2
fi
out=${1:-build-package}
# The output folder is emptied first, but only one that this script made.
if [ -n "$(ls -A "$out" 2>/dev/null)" ] && [ ! -e "$out/.check-package" ]; then
  echo "check-package: $out holds files that this script did not make; not touching it" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
touch "$out/.check-package"
out=$(cd "$out" && pwd -P)

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
project_version=$(sed -n 's/^project(Tarvel VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
jobs=$(nproc)

# The source package, as a maintainer uploads it. dpkg-source leaves out .git and the
# build folders (debian/source/options).
mkdir "$out/source"
(cd "$out/source" && dpkg-source -b "$top" >/dev/null)
dsc=$out/source/tarvel_$version.dsc

# build FOLDER OPTIONS [command prefix...]: unpacks the source package into FOLDER and builds
# it there with DEB_BUILD_OPTIONS=OPTIONS (and the nocheck profile if they say nocheck).
build() {
  local folder=$1 options=$2
  shift 2
  local profiles=$cross_profiles
  [[ " $options " != *" nocheck "* ]] || profiles+=" nocheck"
  options+=" $cross_options"
  mkdir -p "$folder"
  dpkg-source -x "$dsc" "$folder/tarvel-$version" >/dev/null 2>&1
  local status=0
  (cd "$folder/tarvel-$version" &&
    timeout --kill-after=30s "$build_limit" \
      "$@" env DEB_BUILD_OPTIONS="${options% }" DEB_BUILD_PROFILES="${profiles# }" \
      dpkg-buildpackage -us -uc "${cross[@]}" \
      >"$folder/build.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$folder/build.log"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "check-package: the package build in $folder did not end within $build_limit; its log: $folder/build.log" >&2
    else
      echo "check-package: the package build in $folder failed; its log: $folder/build.log" >&2
    fi
    exit 1
  fi
}
# A build takes a minute or two; one that hangs (a program waiting on a clock) is stopped.
build_limit=30m

echo "check-package: first build"
build "$out/first" "parallel=$jobs" env LC_ALL=C.UTF-8 TZ=UTC bash -c 'umask 0022 && exec "$@"' umask-0022
echo "check-package: second build, elsewhere and later"
mkdir -p "$out/second-home"
# faketime moves the wall clock only: programs that wait on the monotonic clock (glycin,
# through which gdk-pixbuf decodes the icons' PNG files on newer releases) would wait for ever
# on a faked one.
build "$out/second/a/longer/path" "parallel=$jobs nocheck" \
  env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f +397d \
  env LC_ALL=de_DE.UTF-8 LANGUAGE=de TZ=Etc/GMT-14 HOME="$out/second-home" \
  bash -c 'umask 0002 && exec "$@"' umask-0002

different=0
for deb in "$out"/first/*.deb; do
  other=$out/second/a/longer/path/$(basename "$deb")
  if cmp -s "$deb" "$other"; then
    echo "reproducible: $(basename "$deb") $(sha256sum <"$deb" | cut -d' ' -f1)"
  else
    different=1
    echo "NOT reproducible: $(basename "$deb")" >&2
    sha256sum "$deb" "$other" >&2
    echo "  see what differs with: diffoscope $deb $other" >&2
  fi
done
[ "$different" -eq 0 ]
# The packages, their .changes and the build logs stay; the unpacked build trees go.
rm -rf "$out/first/tarvel-$version" "$out/second/a/longer/path/tarvel-$version"

# Every tag fails the check: fix its cause, or override it in debian/ with a comment that
# says why. Overridden tags are listed (O:) but pass.
echo "check-package: lintian"
lintian_out=$out/lintian.txt
status=0
lintian --pedantic --display-info --display-experimental --show-overrides \
  "$out/first/tarvel_${version}_$arch.changes" \
  >"$lintian_out" 2>&1 || status=$?
grep -v '^running with root privileges' "$lintian_out" || true
for level in E W I P X O; do
  printf '%s: %s  ' "$level" "$(grep -c "^$level: " "$lintian_out" || true)"
done
echo
# Status 2 means tags were found at the level lintian fails on; anything else is its own error.
[ "$status" -eq 0 ] || [ "$status" -eq 2 ]
# The releases' lintian differ, so each needs overrides the others do not (see
# debian/README.source): an override that this lintian does not need is reported as
# unused-override, one of a tag that it does not know as alien-tag. Both pass for those
# overrides alone.
if grep '^[EWIPX]: ' "$lintian_out" |
  grep -vE '^I: tarvel source: unused-override (newer-standards-version|package-uses-old-debhelper-compat-version) ' |
  grep -qvE '^E: tarvel source: alien-tag (redundant-priority-optional-field|redundant-rules-requires-root-no-field) '; then
  echo "check-package: lintian found the tags above" >&2
  exit 1
fi

echo "check-package: package checks"
TARVEL_SOURCE_DIR=$top TARVEL_PACKAGE_DIR=$out/first TARVEL_VERSION=$project_version \
  TARVEL_PACKAGE_ARCH=$arch \
  PYTHONDONTWRITEBYTECODE=1 python3 tests/install/install_checks.py Package
