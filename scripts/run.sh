#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds Tarvel in build/ and starts it. Only the program is built, not
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/setup.sh
tarvel_build "$TARVEL_USER_BUILD" "${TARVEL_USER_OPTIONS[@]}" -- tarvel >/dev/null
exec "$TARVEL_USER_BUILD/tarvel"
