#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/zoom-measure.png: the example of examples/ drawn, zoomed with
# the wheel into its south-west corner (the houses beside the road), the
# point numbers shown, and «Εργαλεία → Απόσταση και αζιμούθιο» from point 8
# to point 13 with its working in the panel.
#
#   tools/screenshot-measure.sh BUILD_DIR      e.g. tools/screenshot-measure.sh build/release
#
# Needs Xvfb, xdotool and ImageMagick (all in packages.txt). The clicks
# assume a 1600 x 900 screen and the program's own fonts (DejaVu).
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"

screen_start 1600x900
"$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2

screen_draw_lofos

screen_menu 10 139 # the map window's Χάρτης → Αριθμοί σημείων
xdotool mousemove 175 610 # the houses beside the road
for _ in 1 2 3 4; do
  xdotool click 4 # the wheel, one notch in
  sleep 0.2
done
sleep 0.5
screen_menu 145 29  # Εργαλεία → Απόσταση και αζιμούθιο
xdotool mousemove 682 541 click 1 # point 8
sleep 0.5
xdotool mousemove 141 167 click 1 # point 13
sleep 1

# The map window fills the screen; its empty lower part is left out.
screen_shot zoom-measure.png 1600x740+0+0
