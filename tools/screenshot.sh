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

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program="$build/ui/chartis"
if [[ ! -x "$program" ]]; then
  echo "$0: $program not found; build the project first (make build)" >&2
  exit 1
fi

work=$(mktemp -d)
display=:$((90 + RANDOM % 500))
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program_pid" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 2

menu() { xdotool mousemove "$1" 9 click 1; sleep 0.5; xdotool mousemove "$(($1 + 20))" "$2" click 1; sleep 1; }
choose() { # item's y in the Αρχείο menu, then the path typed into the dialog
  menu 30 "$1"
  xdotool type --delay 5 "$2"
  sleep 0.3
  xdotool key Return
  sleep 1
}
choose 32 "$root/examples/lofos.txt"
choose 54 "$work/lofos.raf"
choose 76 "$root/examples/lofos.img"
menu 150 32 # Δημιουργία βάσης δεδομένων → Δημιούργησε Β. Δ.
menu 305 32 # Σχεδίασε χάρτη → Σχεδίασε
sleep 1
xdotool mousemove 760 330 click 1 # near the summit
sleep 1

if [[ ! -s "$work/lofos.raf" ]]; then
  echo "$0: the database was not built; the clicks missed their menus" >&2
  exit 1
fi
mkdir -p "$root/docs"
import -window root "$work/screen.png"
# The map window fills the screen; its empty lower part is left out.
convert "$work/screen.png" -crop 1600x760+0+0 +repage -strip "$root/docs/lofos-map.png"
echo "wrote $root/docs/lofos-map.png"

xdotool mousemove 20 9 click 1 # the map window's Χάρτης
sleep 0.5
xdotool mousemove 60 117 click 1 # Εντολές χάρτη, below the print and export items: the list opens at the lower right
sleep 1
xdotool mousemove 769 598 click 1 # its second row, the stream
sleep 0.5
xdotool mousemove 934 341 # on the stream, for the tooltip
sleep 0.3
xdotool mousemove 935 342
sleep 2
import -window root "$work/steps.png"
convert "$work/steps.png" -strip "$root/docs/instruction-window.png"
echo "wrote $root/docs/instruction-window.png"
