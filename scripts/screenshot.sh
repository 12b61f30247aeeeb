#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts build/tarvel on a virtual screen with a window manager and writes a picture of its
# window, frame included, to docs/screenshot.png. Needs the build (scripts/run.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
export DISPLAY=$display
pids=()
cleanup() {
  # The program first, then the window manager, then the screen they draw on.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

openbox --sm-disable 2>/dev/null &
pids+=($!)
sleep 1
build/tarvel >/dev/null &
pids+=($!)
# awk, not head: head would end the search early and fail the pipeline.
window=$(xdotool search --sync --onlyvisible --name '^Tarvel$' | awk 'NR == 1')
# The frame is the window manager's parent of the client window, once it has reparented it.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
for _ in $(seq 50); do
  frame=$(xwininfo -id "$window" -children | awk '/Parent window id:/ {print $4}')
  [ "$frame" != "$root" ] && break
  sleep 0.1
done
sleep 1
import -window "$frame" "$out"
echo "wrote $out"
