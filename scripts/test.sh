#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds Tarvel, and runs every test, warnings as errors: the ordinary
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the build
# matrix (g++ Release with Debian's flags, clang Debug), a bounded fuzzing run, the Debian
# package, and the formatting check.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_WERROR=ON -DTARVEL_BENCHMARKS=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" -LE gui && ctest --output-on-failure -L gui)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVEL_WERROR=ON -DTARVEL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE gui)

scripts/build-matrix.sh

scripts/fuzz.sh 40

# The Debian package: built twice from its source package (reproducible), lintian, its
# contents; then the installed package's own tests and an apt install and purge.
packaging/check-package.sh build-package
packaging/autopkgtest.sh build-package/first
packaging/apt-roundtrip.sh build-package/first

scripts/check-format.sh
