#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fast tier, the loop for a small change: builds Tarvel in build-test/ with warnings as
# errors and runs every test that needs no display: the unit tests (among them the software
# extended format against the x87, operation by operation), the golden scripts of the headless
# calculator, the fuzz corpus replays, a smoke run of the benchmark and the checks of an
# install staged in the build folder. Then the same in build-soft/ with the extended numbers
# in software, and whole runs of both headless drivers compared. No root, no apt, no display;
# the packages it needs are those scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
start=$SECONDS
tarvel_build_for_tests
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$TARVEL_TEST_BUILD" --output-on-failure \
  -j"$(nproc)" -LE gui
echo "fast tier, x87 build and tests: $((SECONDS - start)) s"

# The same with the extended numbers in software, as on processors without an x87: every
# test again, then whole runs of the headless driver, software against x87, byte for byte.
step=$SECONDS
tarvel_build "$TARVEL_SOFT_BUILD" "${TARVEL_SOFT_OPTIONS[@]}"
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$TARVEL_SOFT_BUILD" --output-on-failure \
  -j"$(nproc)" -LE gui
echo "fast tier, software build and tests: $((SECONDS - step)) s"
step=$SECONDS
tests/calculator/compare_runs.py "$TARVEL_TEST_BUILD/tarvel-headless" \
  "$TARVEL_SOFT_BUILD/tarvel-headless"
echo "fast tier, whole runs compared: $((SECONDS - step)) s"
echo "fast tier: passed in $((SECONDS - start)) s"
