#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws Tarvel's application icon, a yellow drop over a measuring scale on a purple tile, into
# window/tarvel_icon.png. Run it again after changing the drawing; the PNG is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 48x48 xc:none \
  -fill '#5b2a86' -draw 'roundrectangle 1,1 46,46 9,9' \
  -stroke '#ffffff' -strokewidth 2 \
  -draw 'line 9,12 17,12' -draw 'line 9,22 14,22' -draw 'line 9,32 17,32' -draw 'line 9,42 14,42' \
  -stroke '#3d1a5c' -strokewidth 1.5 -fill '#ffe600' \
  -draw 'path "M 30,6 C 36,16 42,23 42,31 A 12,12 0 0 1 18,31 C 18,23 24,16 30,6 Z"' \
  -stroke none -fill '#fff8b0' -draw 'ellipse 25,31 3,6 0,360' \
  -strip window/tarvel_icon.png
