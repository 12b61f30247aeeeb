#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds Tarvel and starts it. Only the program is built, not the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build --target tarvel -j"$(nproc)" >/dev/null
exec build/tarvel
