#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts build/tarvel (or the program TARVEL_EXE names) on a virtual screen with a window
# manager and writes a picture of its window, frame included, to docs/screenshot.png or the
# file named. Needs the build (scripts/run.sh makes it). Every wait is bounded: whatever hangs,
# the script fails within a minute or so.
#
#   scripts/screenshot.sh [--theme NAME] [--dpi N] [--font 'FACE SIZE'] [FILE]
#
# --theme, --dpi and --font show the window on a desktop with that GTK 2 theme (from
# /usr/share/themes), resolution and default font, announced through xsettingsd as a desktop's
# settings daemon announces them; the screen's own resolution follows --dpi.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
look=()
while [ $# -gt 0 ]; do
  case $1 in
    --theme | --dpi | --font) look+=("$1" "$2"); shift 2 ;;
    -*) echo "usage: $0 [--theme NAME] [--dpi N] [--font 'FACE SIZE'] [FILE]" >&2; exit 2 ;;
    *) break ;;
  esac
done
out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"

work=$(mktemp -d)
cleanup() {
  # The program first, then the window manager, then the screen they draw on.
  tarvel_desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
tarvel_desktop_start "$work" "${look[@]}" || { echo "screenshot: no desktop" >&2; exit 1; }

"${TARVEL_EXE:-$TARVEL_USER_BUILD/tarvel}" >/dev/null &
TARVEL_DESKTOP_PIDS+=($!)
# awk, not head: head would end the search early and fail the pipeline.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvel$' | awk 'NR == 1')
# The frame is the window manager's parent of the client window, once it has reparented it.
root=$(timeout 5 xwininfo -root | awk '/Window id:/ {print $4}')
frame=$root
for _ in $(seq 50); do
  frame=$(timeout 5 xwininfo -id "$window" -children | awk '/Parent window id:/ {print $4}')
  [ "$frame" != "$root" ] && break
  sleep 0.1
done
[ "$frame" != "$root" ] || { echo "screenshot: the window has no frame" >&2; exit 1; }
sleep 1
timeout 20 import -window "$frame" "$out"
echo "wrote $out"
