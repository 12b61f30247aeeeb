#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window tier: builds Tarvel in build-test/ (as the fast tier does) and runs the window
# tests, each on its own Xvfb: editing, the error dialog, the key filter, start-up, the
# desktops, the accessible names, the screen reader Orca, large input, a soak and a memory
# session under valgrind. No root and no apt; needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
start=$SECONDS
tarvel_build_for_tests
ctest --test-dir "$TARVEL_TEST_BUILD" --output-on-failure -L gui
echo "window tier: passed in $((SECONDS - start)) s"
