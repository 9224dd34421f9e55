#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/import-window.png: «Αρχείο → Εισαγωγή σημείων…» over a Greek
# spreadsheet's export of the example lofos (a header, semicolons, decimal
# commas, names ΣΤ1 … instead of numbers, a field code on every point, one
# value mistyped), as a student meets it: the guesses stated, the preview
# with the mistyped row in red and its reason, the map file asked for.
# The program runs under openbox on a 1366 x 768 screen at 96 dpi in the
# Greek locale, as in tools/screenshot-dialogs.sh.
#
#   tools/screenshot-import.sh BUILD_DIR      e.g. tools/screenshot-import.sh build/release
#
# Needs Xvfb, xdotool, ImageMagick, x11-utils, openbox and Debian's locales
# (all in packages.txt).
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"
screen_greek

screen_start 1366x768 -dpi 96
home=$work/maria
files=$home/topografia
mkdir -p "$files"
# The export: "ΣΤ12;4423420,28;412318,81;319,80;ΔΡ" a line, after a header,
# with CRLF, as a spreadsheet writes it; the codes by the example's numbers
# (1-33 elevations, 101-119 the road, 201-214 the stream, 301-324 walls,
# 401-425 houses and a well); point 1's easting mistyped, a letter O for
# a zero.
awk -F', *' 'BEGIN { printf "Σημείο;N;E;Z;Κωδικός\r\n" }
  $1 == 0 { exit }
  {
    n = $1 + 0
    code = n < 100 ? "ΥΨ" : n < 200 ? "ΔΡ" : n < 300 ? "ΡΕ" : n < 400 ? "ΤΟΙ" : n == 407 ? "ΠΓ" : "ΣΠ"
    east = $2; north = $3; height = $4
    gsub(/\./, ",", east); gsub(/\./, ",", north); gsub(/\./, ",", height)
    if (n == 1) sub(/0/, "O", east)
    printf "ΣΤ%d;%s;%s;%s;%s\r\n", n, north, east, height, code
  }' "$root/examples/lofos.txt" >"$files/lofos-pedio.csv"

screen_openbox "$home"
cd "$files"
env HOME="$home" "${greek[@]}" "$program" >"$work/program.log" 2>&1 &
screen_own $!
sleep 2
main=$(xdotool search --sync --name '^Σχεδίαση Ψηφιακού Χάρτη$' | head -1)

# Αρχείο → Εισαγωγή σημείων…, the fourth item: the file is chosen first.
xdotool mousemove --window "$main" 30 9 click 1
sleep 0.5
xdotool mousemove --window "$main" 50 98 click 1
sleep 1.5
xdotool type --delay 5 "$files/lofos-pedio.csv"
xdotool key Return
sleep 2
if [[ $(xdotool getactivewindow getwindowname) != "Εισαγωγή σημείων" ]]; then
  echo "$0: the import window did not come in front" >&2
  exit 1
fi
# The map file from the codes, too: its check box, below the list's path.
window=$(xdotool getactivewindow)
xdotool mousemove --window "$window" 19 498 click 1
sleep 1
screen_shot import-window.png "$(screen_front)"
