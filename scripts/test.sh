#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test command: installs what is needed (scripts/setup.sh), then runs the three
# tiers, every build with warnings as errors: fast (build, unit tests, golden scripts, corpus
# replays), window (the window tests under Xvfb) and release (sanitizers, build matrix,
# fuzzing, the Debian package on Debian 12 and 13 in throwaway roots); last the formatting
# check. Installs, upgrades and removes no tarvel package on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/setup.sh
scripts/test-fast.sh
scripts/test-window.sh
scripts/test-release.sh
scripts/check-format.sh
echo "test command: passed in $((SECONDS - start)) s"
