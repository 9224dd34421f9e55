#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/lofos-map.png: a screenshot of the program itself, under Xvfb,
# after a student's first steps with the example of examples/ - choose the
# coordinate list, a new database and the map file, build, draw, click on
# the map (the readout at the top shows the map coordinates). Then
# docs/instruction-window.png: «Χάρτης → Εντολές χάρτη» opened, the stream's
# chain (instruction 2) selected in it and the pointer resting on the chain.
#
#   tools/screenshot.sh BUILD_DIR      e.g. tools/screenshot.sh build/release
#
# Needs Xvfb, xdotool and ImageMagick (all in packages.txt). The clicks
# assume the program's own fonts (DejaVu), as the package installs them.
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"

screen_start 1600x900
"$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2

screen_draw_lofos
xdotool mousemove 760 330 click 1 # near the summit
sleep 1

# The map window fills the screen; its empty lower part is left out.
screen_shot lofos-map.png 1600x760+0+0

xdotool mousemove 20 9 click 1 # the map window's Χάρτης
sleep 0.5
xdotool mousemove 60 117 click 1 # Εντολές χάρτη, below the print and export items
sleep 1
# The list, a tool window of the map, moved to the lower right as a student
# moves it off the drawing; then its second row, the stream.
list=$(xdotool search --sync --name '^Εντολές χάρτη$' | head -1)
xdotool windowmove "$list" 700 540
sleep 0.5
xdotool mousemove --window "$list" 69 59 click 1
sleep 0.5
xdotool mousemove 934 341 # on the stream, for the tooltip
sleep 0.3
xdotool mousemove 935 342
sleep 2
screen_shot instruction-window.png
