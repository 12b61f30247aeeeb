#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts build/tarvel (or the program TARVEL_EXE names) on a virtual screen with a window
# manager and writes a picture of its window, frame included, to docs/screenshot.png or the
# file named. Needs the build (scripts/run.sh makes it). Every wait is bounded: whatever hangs, the script fails within a
# minute or so.
#
#   scripts/screenshot.sh [--theme NAME] [--dpi N] [--font 'FACE SIZE'] [FILE]
#
# --theme, --dpi and --font show the window on a desktop with that GTK 2 theme (from
# /usr/share/themes), resolution and default font, announced through xsettingsd as a desktop's
# settings daemon announces them; the screen's own resolution follows --dpi.
set -euo pipefail
cd "$(dirname "$0")/.."
settings=() dpi=()
while [ $# -gt 0 ]; do
  case $1 in
    --theme) settings+=("Net/ThemeName \"$2\""); shift 2 ;;
    --dpi) settings+=("Xft/DPI $(($2 * 1024))"); dpi=(-dpi "$2"); shift 2 ;;
    --font) settings+=("Gtk/FontName \"$2\""); shift 2 ;;
    -*) echo "usage: $0 [--theme NAME] [--dpi N] [--font 'FACE SIZE'] [FILE]" >&2; exit 2 ;;
    *) break ;;
  esac
done
out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"

work=$(mktemp -d)
pids=()
cleanup() {
  # The program first, then the window manager, then the screen they draw on.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    timeout 5 tail --pid="${pids[i]}" -f /dev/null || kill -KILL "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a display number no other server uses and writes it to descriptor 3 once it
# accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 "${dpi[@]}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! timeout 10 bash -c 'until [ -s "$1" ]; do sleep 0.05; done' _ "$work/display"; then
  cat "$work/xvfb.log" >&2
  echo "screenshot: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$(head -n 1 "$work/display")

if [ ${#settings[@]} -gt 0 ]; then
  printf '%s\n' "${settings[@]}" >"$work/xsettingsd.conf"
  xsettingsd --config "$work/xsettingsd.conf" 2>"$work/xsettingsd.log" &
  pids+=($!)
  if ! timeout 10 bash -c 'until grep -q "Took ownership" "$1"; do sleep 0.05; done' _ \
    "$work/xsettingsd.log"; then
    cat "$work/xsettingsd.log" >&2
    echo "screenshot: xsettingsd did not announce the settings" >&2
    exit 1
  fi
fi

openbox --sm-disable 2>/dev/null &
pids+=($!)
timeout 10 bash -c \
  'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.1; done'
"${TARVEL_EXE:-build/tarvel}" >/dev/null &
pids+=($!)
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
