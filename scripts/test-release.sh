#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release tier: the non-window tests and a memory session built with AddressSanitizer
# and UndefinedBehaviorSanitizer; the build matrix (g++ Release with Debian's flags, clang
# Debug); a bounded fuzzing run of both fuzz targets; and the Debian package on Debian 12
# and on Debian 13, each in a throwaway root (packaging/debian-root.sh): built twice
# (reproducible), checked by that release's lintian --pedantic, its autopkgtest tests and an
# apt install and purge. Nothing is installed on this machine; the roots need root (or sudo),
# mmdebstrap and the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=$(nproc)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVEL_WERROR=ON -DTARVEL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE gui

scripts/build-matrix.sh

scripts/fuzz.sh 40

packaging/debian-root.sh bookworm
packaging/debian-root.sh trixie
echo "release tier: passed in $((SECONDS - start)) s"
