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
# Needs Xvfb, xdotool, ImageMagick, x11-utils, openbox and the el_GR.UTF-8
# locale (Debian: openbox, x11-utils, locales with el_GR.UTF-8 generated).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program="$build/ui/chartis"
for needed in "$program" "$(command -v openbox || true)"; do
  if [[ ! -x "$needed" ]]; then
    echo "$0: ${needed:-openbox} not found (build the project; install openbox)" >&2
    exit 1
  fi
done
if ! locale -a | grep -qi '^el_GR\.utf-\?8$'; then
  echo "$0: the el_GR.UTF-8 locale is not generated (locale-gen)" >&2
  exit 1
fi

work=$(mktemp -d)
display=:$((90 + RANDOM % 500))
Xvfb "$display" -screen 0 1366x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${program_pid:-}" "${wm:-}" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
# A home of its own, as a student's, with no settings from earlier runs.
home=$work/maria
mkdir -p "$home"
# The examples in a folder of the student's, as they would keep them.
files=$home/topografia
mkdir -p "$files"
cp "$root"/examples/lathos.* "$root"/examples/lofos.* "$files"/
HOME=$home openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$files"
HOME=$home LANG=el_GR.UTF-8 LC_ALL=el_GR.UTF-8 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 2
main=$(xdotool search --sync --name '^Σχεδίαση Ψηφιακού Χάρτη$' | head -1)

# Menus of the main window, relative to its client area.
menu() { xdotool mousemove --window "$main" "$1" 9 click 1; sleep 0.5; xdotool mousemove --window "$main" "$(($1 + 20))" "$2" click 1; sleep 1.5; }
# The dialog of the window in front, as large as openbox framed it.
shoot() { import -window root "$work/screen.png"; convert "$work/screen.png" -crop "$1" +repage -strip "$root/docs/$2"; echo "wrote $root/docs/$2"; }
front() { # the active window with the frame openbox gave it, as WxH+X+Y
  local id info left right top bottom
  id=$(xdotool getactivewindow)
  info=$(xwininfo -id "$id")
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  local x y w h
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}
choose() { # item's y in the Αρχείο menu, then the path typed into the dialog
  menu 30 "$1"
  xdotool type --delay 5 "$2"
  sleep 0.3
  xdotool key Return
  sleep 1
}

mkdir -p "$root/docs"
menu 30 32 # Αρχείο → Άνοιγμα aρχείου συν/νων ASCII
shoot "$(front)" open-dialog.png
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
shoot 1366x560+0+0 failed-drawing.png
# The box's second button, «Έλεγχος…», checks the files and shows the report.
xdotool key Tab space
sleep 2
if [[ $(xdotool getactivewindow getwindowname) != "Έλεγχος αρχείων" ]]; then
  echo "$0: the report window did not come in front" >&2
  exit 1
fi
shoot "$(front)" check-report.png
