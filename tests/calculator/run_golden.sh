#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one script through the headless driver and compares what it prints with the expected
# file beside it. With UPDATE_GOLDEN=1 the expected file is rewritten instead, for review.
#   run_golden.sh [EMULATOR...] DRIVER SCRIPT
# A driver built for another processor runs under the emulator command given before it.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 [EMULATOR...] DRIVER SCRIPT" >&2
  exit 2
fi
script=${!#}
driver=("${@:1:$#-1}")
expected=${script%.script}.expected

actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
status=0
"${driver[@]}" <"$script" >"$actual" || status=$?
if [ "$status" -ne 0 ]; then
  echo "driver exited with status $status"
  exit 1
fi
if [ "${UPDATE_GOLDEN:-0}" = 1 ]; then
  cp "$actual" "$expected"
  exit 0
fi
diff -u "$expected" "$actual"
