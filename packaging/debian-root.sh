#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on one Debian release, in a throwaway root: makes a minimal root of that
# release with mmdebstrap, copies this tree in (without .git and the build folders), installs
# the package's build dependencies, lintian, faketime and autopkgtest there, and runs inside
# it, through chroot, packaging/check-package.sh (the source package, the two builds,
# that release's lintian, the package checks), packaging/autopkgtest.sh and
# packaging/apt-roundtrip.sh. Nothing is installed on this machine. Whatever happens, the
# mounts are undone and the root is removed; what the checks made (the first build's
# packages, lintian's output, the build and autopkgtest logs) is copied out first.
# As root (or through sudo); needs mmdebstrap and the Debian mirror.
#   packaging/debian-root.sh [--arch ARCH] RELEASE [OUTPUT, default build-package-RELEASE,
#                            or build-package-RELEASE-ARCH]
#   RELEASE: bookworm (Debian 12), trixie (Debian 13), unstable (sid), or another Debian suite
#   --arch ARCH: the package for another Debian architecture (arm64, say) than this machine's.
#     The root stays this machine's, with ARCH's packages beside its own (multiarch): the
#     package is cross-built there (dpkg-buildpackage --host-arch), its tests run under
#     emulation, and autopkgtest runs the installed ARCH package's tests (--test-architecture),
#     then a picture of its window is taken (OUTPUT/screenshot.png). The kernel must run ARCH's
#     programs through binfmt_misc (qemu-user-static; scripts/setup.sh sets that up for arm64).
# Exits 3, saying so in one line, when unstable's own packages cannot be installed together.
#   TARVEL_DEBIAN_MIRROR: the mirror to make the root from, default http://deb.debian.org/debian
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(dpkg --print-architecture)
arch=$native
if [ "${1:-}" = --arch ] && [ $# -ge 2 ]; then
  arch=$2
  shift 2
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 [--arch ARCH] RELEASE [OUTPUT]" >&2
  exit 2
fi
release=$1
if [ "$arch" = "$native" ]; then
  out=${2:-build-package-$release}
  label=$release
else
  out=${2:-build-package-$release-$arch}
  label=$release-$arch
fi
mirror=${TARVEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ "$(id -u)" -ne 0 ]; then
  [ "$arch" = "$native" ] || set -- --arch "$arch" "$@"
  exec sudo env TARVEL_DEBIAN_MIRROR="$mirror" "$0" "$@"
fi
# A foreign architecture's programs run in the root as they run here.
if [ "$arch" != "$native" ] && ! arch-test "$arch" >/dev/null 2>&1; then
  echo "debian-root: this machine cannot run $arch programs: binfmt_misc has no emulator for $arch (qemu-user-static; scripts/setup.sh registers arm64's)" >&2
  exit 1
fi

# The output folder is emptied first, but only one that this script made.
if [ -n "$(ls -A "$out" 2>/dev/null)" ] && [ ! -e "$out/.debian-root" ]; then
  echo "debian-root: $out holds files that this script did not make; not touching it" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd -P)
root=$out/root
cleanup() {
  status=$?
  if [ -d "$root" ]; then
    if [ -d "$root/out" ]; then cp -a "$root/out/." "$out/" 2>/dev/null || true; fi
    # Every mount below the root, deepest first, then the root itself, on this file system
    # only: a mount left behind would be skipped rather than emptied. A root that failed
    # early has no mounts: the filter must succeed on no lines (grep would fail the pipeline).
    findmnt -rn -o TARGET | below="$root/" awk 'index($0, ENVIRON["below"]) == 1' | sort -r |
      while read -r mount; do
        umount -l "$mount" || true
      done
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
find "$out" -mindepth 1 -delete
touch "$out/.debian-root"

# Unstable changes every day and is at times broken in itself: a package that cannot be
# installed because one it depends on is missing or out of step. That is reported in one line
# and with its own exit status, 3, apart from a failure of Tarvel; on a release, the same is a
# failure. A build dependency that unstable does not have at all is Tarvel's to fix.
aptopts=()
rolling=0
case $release in
  unstable | sid)
    rolling=1
    # Unstable's Release file says it expires within days: a mirror that serves a fixed
    # snapshot of it serves an expired one, which apt refuses unless told not to check.
    aptopts=(--aptopt='Acquire::Check-Valid-Until "false"')
    ;;
esac
# broken_archive LOG WHAT [LOG'S NAME AFTER THE CHECKS]: exits 3 when LOG shows that apt
# could not install WHAT because of unmet dependencies, on unstable.
broken_archive() {
  local log=$1 what=$2 shown=${3:-$1}
  [ "$rolling" -eq 1 ] || return 0
  grep -q 'unmet dependencies' "$log" || return 0
  echo "debian-root: $release: $release itself is broken now: $what cannot be installed (unmet dependencies, see $shown); not a failure of Tarvel" >&2
  exit 3
}
# The build dependencies that the root's apt does not know by any name, one a line.
unknown_build_dependencies() {
  in_root 'cd /src && dpkg-checkbuilddeps 2>&1 |
    sed -n "s/.*unmet build dependencies: //p" | sed "s/([^)]*)//g; s/|/ /g; s/:[a-z]*//g" |
    tr " " "\n" | while read -r name; do
      [ -z "$name" ] || apt-cache showpkg "$name" 2>/dev/null | grep "^Package: " >/dev/null ||
        echo "$name"
    done'
}

# Another architecture's package: its build dependencies and the package itself are that
# architecture's, beside the root's own; Debian's cross compiler builds it.
include=lintian,faketime,autopkgtest,locales,python3
cross=()
if [ "$arch" != "$native" ]; then
  include+=,crossbuild-essential-$arch
  cross=(--architectures="$native,$arch")
fi
echo "debian-root: making a $release root${cross:+ for $arch}"
start=$SECONDS
mmdebstrap --mode=root --variant=buildd --format=directory "${aptopts[@]}" "${cross[@]}" \
  --include="$include" \
  "$release" "$root" "$mirror" >"$out/mmdebstrap.log" 2>&1 || {
  tail -n 30 "$out/mmdebstrap.log" >&2
  broken_archive "$out/mmdebstrap.log" "the root's packages"
  exit 1
}
echo "debian-root: root made in $((SECONDS - start)) s"

mkdir -p "$root/src" "$root/out"
tar -C . --exclude=./.git --exclude='./build*' -cf - . | tar -C "$root/src" -xf -
# packaging/autopkgtest.sh and packaging/apt-roundtrip.sh install the package only where this
# file is.
echo "made by packaging/debian-root.sh; removed after its checks" >"$root/etc/tarvel-throwaway-root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"

# As on a fresh machine: no locale, no display, a plain environment.
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$1"
}
step() {
  local name=$1
  shift
  local begin=$SECONDS
  if in_root "$1" >"$root/out/$name.log" 2>&1; then
    echo "debian-root: $label: $name ok in $((SECONDS - begin)) s"
  else
    tail -n 60 "$root/out/$name.log" >&2
    if [ "$name" = dependencies ]; then
      unknown=$(unknown_build_dependencies || true)
      if [ -n "$unknown" ]; then
        echo "debian-root: $release has no package of these build dependencies:" $unknown >&2
      else
        broken_archive "$root/out/$name.log" "the build dependencies" "$out/$name.log"
      fi
    fi
    echo "debian-root: $label: $name FAILED; its log: $out/$name.log" >&2
    exit 1
  fi
}

step dependencies '
  sed -i "s/^# *\(de_DE.UTF-8 UTF-8\)/\1/" /etc/locale.gen
  locale-gen
  apt-get update -q
  cd /src && apt-get build-dep -y -q -a '"$arch"' ./'
step check-package 'cd /src && packaging/check-package.sh --host-arch '"$arch"' /out/package'
grep -v '^running with root privileges' "$root/out/package/lintian.txt" |
  sed "s/^/debian-root: $label: lintian: /" || true
step autopkgtest 'cd /src && packaging/autopkgtest.sh /out/package/first'
# The window of another architecture's package, as installed, on the default theme: a picture
# to look at (scripts/screenshot.sh), not a check.
if [ "$arch" != "$native" ]; then
  step screenshot '
    apt-get install -y -q --no-install-recommends xvfb openbox xdotool x11-utils imagemagick \
      /out/package/first/tarvel_*_'"$arch"'.deb
    cd /src && TARVEL_EXE=/usr/bin/tarvel scripts/screenshot.sh /out/screenshot.png'
fi
step apt-roundtrip 'cd /src && packaging/apt-roundtrip.sh /out/package/first'
echo "debian-root: $label: every check passed in $((SECONDS - start)) s"
