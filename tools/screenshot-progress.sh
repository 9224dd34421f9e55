#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/build-progress.png and docs/draw-progress.png: the program
# under Xvfb in the middle of long work, a build of a 2·10^7-point list
# in the main window and a drawing of a 10^6-instruction map in the map
# window, each showing its progress bar. The inputs come from the
# benchmarks' generator.
#
#   tools/screenshot-progress.sh BUILD_DIR      e.g. build/release
#
# Needs Xvfb, xdotool and ImageMagick (all in packages.txt), and about
# 750 MB of room in the temporary folder for the list.
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"
generate="$build/bench/chartis_bench_generate"
if [[ ! -x "$generate" ]]; then
  echo "$0: $generate not found; build the project first (make build)" >&2
  exit 1
fi

"$generate" list "$work/big.txt" 20000000
"$generate" survey "$work/survey.txt"
"$generate" map "$work/survey.img" 1000000 survey

screen_start 1600x900
"$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2

# As tools/screenshot.sh: a menu of the main window, then one of its items.
menu() { xdotool mousemove "$1" 9 click 1; sleep 0.5; xdotool mousemove "$(($1 + 20))" "$2" click 1; }
choose() {
  menu 30 "$1"
  sleep 1
  xdotool type --delay 5 "$2"
  sleep 0.3
  xdotool key Return
  sleep 1
}
# The main window is small: only its part of the screen is kept.
choose 32 "$work/big.txt"
choose 54 "$work/big.raf"
menu 150 32 # Δημιουργία βάσης δεδομένων → Δημιούργησε Β. Δ.
sleep 1
screen_shot build-progress.png 566x330+0+0
sleep 8 # the rest of the build

choose 32 "$work/survey.txt"
choose 54 "$work/survey.raf"
choose 76 "$work/survey.img"
menu 150 32
sleep 1
menu 305 32 # Σχεδίασε χάρτη → Σχεδίασε
sleep 1
screen_shot draw-progress.png
