#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/open-dialog.png, docs/failed-drawing.png and docs/check-report.png: the program under
# Xvfb with a window manager (openbox), on a 1366 x 768 screen at 96 dpi in
# the Greek locale, as a student meets them with the example lathos of
# examples/ - the Open dialog, then a drawing that stops at a point the
# database does not have, its message over the partly drawn map, and the
# report of the file check that the message's second button opens.
#
#   tools/screenshot-dialogs.sh BUILD_DIR      e.g. tools/screenshot-dialogs.sh build/release
#
# Needs Xvfb, xdotool, ImageMagick, x11-utils, openbox and Debian's locales
# (all in packages.txt); the el_GR.UTF-8 locale is generated for the run
# where the system has not generated it.
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"
screen_greek

screen_start 1366x768 -dpi 96
# A home of its own, as a student's, with no settings from earlier runs.
home=$work/maria
mkdir -p "$home"
# The examples in a folder of the student's, as they would keep them.
files=$home/topografia
mkdir -p "$files"
cp "$root"/examples/lathos.* "$root"/examples/lofos.* "$files"/
screen_openbox "$home"
cd "$files"
env HOME="$home" "${greek[@]}" "$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2
main=$(xdotool search --sync --name '^Σχεδίαση Ψηφιακού Χάρτη$' | head -1)

# Menus of the main window, relative to its client area.
menu() { xdotool mousemove --window "$main" "$1" 9 click 1; sleep 0.5; xdotool mousemove --window "$main" "$(($1 + 20))" "$2" click 1; sleep 1.5; }
choose() { # item's y in the Αρχείο menu, then the path typed into the dialog
  menu 30 "$1"
  xdotool type --delay 5 "$2"
  sleep 0.3
  xdotool key Return
  sleep 1
}

menu 30 32 # Αρχείο → Άνοιγμα aρχείου συν/νων ASCII
screen_shot open-dialog.png "$(screen_front)"
xdotool type --delay 5 "$files/lathos.txt"
xdotool key Return
sleep 1
choose 54 "$files/lathos.raf"
choose 76 "$files/lathos.img"
menu 150 32 # Δημιουργία βάσης δεδομένων → Δημιούργησε Β. Δ.
menu 305 32 # Σχεδίασε χάρτη → Σχεδίασε
sleep 1
if [[ ! -s "$files/lathos.raf" ]]; then
  echo "$0: the database was not built; the clicks missed their menus" >&2
  exit 1
fi
# The map window fills the screen; the message box stands in front of it.
screen_shot failed-drawing.png 1366x560+0+0
# The box's second button, «Έλεγχος…», checks the files and shows the report.
xdotool key Tab space
sleep 2
if [[ $(xdotool getactivewindow getwindowname) != "Έλεγχος αρχείων" ]]; then
  echo "$0: the report window did not come in front" >&2
  exit 1
fi
screen_shot check-report.png "$(screen_front)"
