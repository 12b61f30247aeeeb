#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window tier: builds Tarvel in build/ (as the fast tier does) and runs the window tests,
# each on its own Xvfb: editing, the error dialog, the key filter, start-up, the desktops,
# the accessible names, the screen reader Orca, large input, a soak and a memory session
# under valgrind. No root and no apt; needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_WERROR=ON -DTARVEL_BENCHMARKS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -L gui
echo "window tier: passed in $((SECONDS - start)) s"
