#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes the pictures of the ground in the map window: the example lofos
# drawn with «Τρίγωνα» and «Ισοϋψείς» on, one triangle selected and the
# pointer's elevation in the status line (docs/terrain-window.png), the
# panel «Τρίγωνο» with that triangle's working (docs/triangle-panel.png),
# the dialog «Ισοϋψείς…» (docs/terrain-settings.png), and the construction
# stepped half-way with «Βήμα-βήμα κατασκευή ισοϋψών»
# (docs/contour-steps.png).
#
#   tools/screenshot-terrain.sh BUILD_DIR      e.g. tools/screenshot-terrain.sh build/release
#
# Needs Xvfb, xdotool and ImageMagick (all in packages.txt). The clicks
# assume a 1600 x 900 screen and the program's own fonts (DejaVu).
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"

screen_start 1600x900
# A home of its own: no settings of earlier runs.
export HOME=$work/home
mkdir -p "$HOME"
"$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2

screen_draw_lofos
# The map window's Χάρτης: Τρίγωνα, then Ισοϋψείς.
screen_menu 10 183
screen_menu 10 205
# A triangle east of the summit selected, the pointer in it.
xdotool mousemove 700 380 click 1
sleep 0.5
xdotool mousemove 704 384
sleep 1
# The panel «Τρίγωνο» comes up at the screen's corner (there is no window
# manager): wide enough for its lines, taken alone, then put aside.
panel=$(xdotool search --name '^Τρίγωνο$' | head -1)
xdotool windowsize "$panel" 960 270
sleep 0.7
screen_shot triangle-panel.png 960x270+0+0
xdotool windowmove "$panel" 1600 0
sleep 0.7
screen_shot terrain-window.png

# Ισοϋψείς…, its dialog in the middle of the screen.
screen_menu 10 161
dialog=$(xdotool search --sync --name '^Ισοϋψείς$' | head -1)
xdotool windowmove "$dialog" 0 0
sleep 0.7
width=$(xwininfo -id "$dialog" | sed -n 's/.*Width: *//p')
height=$(xwininfo -id "$dialog" | sed -n 's/.*Height: *//p')
screen_shot terrain-settings.png "${width}x${height}+0+0"
xdotool key Escape
sleep 0.5

# Βήμα-βήμα κατασκευή ισοϋψών, then a press on a triangle in the middle of
# the map: the construction up to it.
screen_menu 10 227
xdotool windowsize "$panel" 960 300
xdotool windowmove "$panel" 0 0
sleep 0.5
xdotool mousemove 520 420 click 1
sleep 1
screen_shot contour-steps-panel.png 960x300+0+0
xdotool windowmove "$panel" 1600 0
sleep 0.7
screen_shot contour-steps.png
