#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fast tier, the loop for a small change: builds Tarvel in build/ with warnings as errors
# and runs every test that needs no display: the unit tests, the golden scripts of the
# headless calculator, the fuzz corpus replays, a smoke run of the benchmark and the checks of
# an install staged in the build folder. No root, no apt, no display; the packages it needs
# are those scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_WERROR=ON -DTARVEL_BENCHMARKS=ON
cmake --build build -j"$jobs"
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir build --output-on-failure -j"$jobs" -LE gui
echo "fast tier: passed in $((SECONDS - start)) s"
