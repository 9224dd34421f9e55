#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/lofos-map.png: the example map of examples/ and its legend side
# by side, drawn by the program's own canvas code through chartis-trace (a
# 1920 x 1080 screen, the trace tool's default).
#
#   tools/screenshot.sh BUILD_DIR      e.g. tools/screenshot.sh build/release
#
# Needs ImageMagick's convert. The canvases are drawn into images, so no
# display is needed: the tool runs on Qt's offscreen platform.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
trace="$build/tools/chartis-trace"
if [[ ! -x "$trace" ]]; then
  echo "$0: $trace not found; build the project first (make build)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run=("$trace" --quiet
  build "$root/examples/lofos.txt" "$work/lofos.raf"
  draw "$work/lofos.raf" "$root/examples/lofos.img"
  png "$work")
QT_QPA_PLATFORM=offscreen "${run[@]}" >"$work/trace.txt"

if grep -q '^fail' "$work/trace.txt" || [[ ! -s "$work/map.png" || ! -s "$work/legend.png" ]]; then
  echo "$0: drawing the example failed:" >&2
  cat "$work/trace.txt" >&2
  exit 1
fi

mkdir -p "$root/docs"
# A one-pixel grey edge around each canvas keeps them apart.
convert "$work/map.png" "$work/legend.png" -bordercolor '#a0a0a0' -border 1 +append -strip \
  "$root/docs/lofos-map.png"
echo "wrote $root/docs/lofos-map.png"
