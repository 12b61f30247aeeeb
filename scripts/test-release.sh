#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release tier: the non-window tests and a memory session built with AddressSanitizer
# and UndefinedBehaviorSanitizer; the build matrix (g++ Release with Debian's flags, clang
# Debug); a bounded fuzzing run of both fuzz targets; the calculator cross-built for arm64,
# armhf, armel, ppc64el, s390x, riscv64 and i386 and run under qemu-user, its output on random
# scenarios compared with amd64's (scripts/cross-arch.sh); and the Debian package on Debian
# 12, on Debian 13 and on unstable, each in a throwaway root (packaging/debian-root.sh): built
# twice (reproducible), checked by that release's lintian --pedantic, its autopkgtest tests and
# an apt install and purge; the same for arm64 on Debian 13, cross-built, its tests and
# autopkgtest's run under emulation. Nothing is installed on this machine; the roots need root
# (or sudo), mmdebstrap and the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
start=$SECONDS
jobs=$(nproc)
tarvel_build "$TARVEL_ASAN_BUILD" "${TARVEL_ASAN_OPTIONS[@]}"
ctest --test-dir "$TARVEL_ASAN_BUILD" --output-on-failure -j"$jobs" -LE gui

scripts/build-matrix.sh

scripts/fuzz.sh 40

scripts/cross-arch.sh

packaging/debian-root.sh bookworm
packaging/debian-root.sh trixie
packaging/debian-root.sh --arch arm64 trixie
# Unstable may be broken in itself for a day (a build dependency that cannot be installed):
# debian-root.sh then says so and exits 3, which is not a failure of Tarvel.
status=0
packaging/debian-root.sh unstable || status=$?
if [ "$status" -eq 3 ]; then
  echo "release tier: the package was not checked on unstable, which is broken now (above)"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
echo "release tier: passed in $((SECONDS - start)) s"
