# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# What the screenshot scripts share; each sources it, it is never run alone:
#
#   source "$(dirname "$0")/screen.sh"
#   screen_program "$@"          the one argument, BUILD_DIR: sets build, root and program
#                                (BUILD_DIR/ui/chartis), or stops naming what is missing
#   screen_start WxH [OPTION...] a virtual screen (Xvfb, with OPTIONs) on a free display;
#                                exports DISPLAY
#   screen_own PID               PID is ended when the script ends, before the screen
#   screen_greek                 sets greek, the environment of a program run in el_GR.UTF-8
#                                (env "${greek[@]}" PROGRAM); where the system has not generated
#                                the locale, it is made in the scratch folder (localedef, from
#                                Debian's locales) and found there through LOCPATH
#   screen_openbox HOME          the window manager openbox on the screen, with HOME as its
#                                home, or stops naming what is missing
#   screen_front                 the active window with the frame openbox gave it, as WxH+X+Y
#   screen_shot FILE [GEOMETRY]  the whole screen, cut to GEOMETRY (WxH+X+Y), as docs/FILE
#   screen_menu X Y              a press on the main window's menu at X, then on its item at Y
#                                (the window at the screen's top left, 1600 x 900)
#   screen_choose Y PATH         the Αρχείο item at Y, then PATH typed into its dialog
#   screen_draw_lofos            lofos chosen, built into the scratch folder and drawn, or
#                                stops where the clicks missed their menus
#
# `work` is a scratch folder of the run, removed at the end with everything
# started through these functions.

work=$(mktemp -d)
screen_pids=()

screen_end() {
  local i
  for ((i = ${#screen_pids[@]} - 1; i >= 0; i--)); do
    kill "${screen_pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap screen_end EXIT

screen_program() {
  if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR      e.g. $0 build/release" >&2
    exit 2
  fi
  build=$(cd "$1" && pwd)
  root=$(cd "$(dirname "$0")/.." && pwd)
  program="$build/ui/chartis"
  if [[ ! -x "$program" ]]; then
    echo "$0: $program not found; build the project first (make build)" >&2
    exit 1
  fi
}

screen_own() {
  screen_pids+=("$1")
}

screen_start() {
  local size=$1
  shift
  # Xvfb takes a free display itself and says which on the descriptor.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  screen_own $!
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  if [[ ! -s "$work/display" ]]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  export DISPLAY
}

screen_greek() {
  greek=(LANG=el_GR.UTF-8 LC_ALL=el_GR.UTF-8)
  if ! locale -a | grep -qi '^el_GR\.utf-\?8$'; then
    mkdir -p "$work/locale"
    if ! localedef -i el_GR -f UTF-8 "$work/locale/el_GR.UTF-8" >"$work/localedef.log" 2>&1; then
      echo "$0: the el_GR.UTF-8 locale could not be made (Debian: locales):" >&2
      cat "$work/localedef.log" >&2
      exit 1
    fi
    greek+=(LOCPATH="$work/locale")
  fi
}

screen_openbox() {
  if ! command -v openbox >/dev/null; then
    echo "$0: openbox not found (Debian: openbox, in packages.txt)" >&2
    exit 1
  fi
  HOME=$1 openbox >/dev/null 2>&1 &
  screen_own $!
  sleep 1
}

screen_front() {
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

screen_shot() {
  mkdir -p "$root/docs"
  import -window root "$work/screen.png"
  if [[ $# -ge 2 ]]; then
    convert "$work/screen.png" -crop "$2" +repage -strip "$root/docs/$1"
  else
    convert "$work/screen.png" -strip "$root/docs/$1"
  fi
  echo "wrote $root/docs/$1"
}

screen_menu() {
  xdotool mousemove "$1" 9 click 1
  sleep 0.5
  xdotool mousemove "$(($1 + 20))" "$2" click 1
  sleep 1
}

screen_choose() {
  screen_menu 30 "$1"
  xdotool type --delay 5 "$2"
  sleep 0.3
  xdotool key Return
  sleep 1
}

screen_draw_lofos() {
  screen_choose 32 "$root/examples/lofos.txt"
  screen_choose 54 "$work/lofos.raf"
  screen_choose 76 "$root/examples/lofos.img"
  screen_menu 150 32 # Δημιουργία βάσης δεδομένων → Δημιούργησε Β. Δ.
  screen_menu 305 32 # Σχεδίασε χάρτη → Σχεδίασε
  sleep 1
  if [[ ! -s "$work/lofos.raf" ]]; then
    echo "$0: the database was not built; the clicks missed their menus" >&2
    exit 1
  fi
}
