#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# The benchmarks of a release build, and the peak memory of whole runs of
# chartis-trace, with a summary against the targets:
#   - BuildDatabase on 10^6 points within 1.0x of its floor, in-process and
#     as whole processes (chartis-trace and chartis beside a floor program
#     that loads nothing but the standard library, by processor time);
#   - DrawMap of 10^6 instructions within 1.0x of its floor on survey-like
#     maps, within 1.5x on worst-case ones;
#   - the same survey-like drawing watched by the windows' progress bar
#     within 1.02x of the plain one, and the bar's own time (its paints and
#     the events passed then) within 2 % of the watched run, measured
#     inside each run, which the machine's noise between runs does not move;
#   - a drawing whose points lie spread through 10^6 records within 1.3x of
#     the same drawing from a compact database;
#   - the decimal fast path the same as from_chars on 2 * 10^7 decimals;
#   - peak RSS of a build of 10^7 points within 2 MiB of one of 10^3;
#   - peak RSS of a draw of 10^7 instructions within 2 MiB of one of 10^4
#     (the canvases are the same size in both);
#   - a sheet of 10^5 survey-like instructions to PDF within 3x of the
#     screen's drawing run of the same map (PNG shown beside it), and the
#     PNG within 2x of the PDF of the same map, for those 10^5 instructions
#     and for 200 chains through 10^4 points (lofos shown beside them);
#   - the import of a 10^6-point spreadsheet export within 2x of the build
#     of the list it writes;
#   - the file check of a 10^6-point list with a 10^6-instruction map
#     within 4x of the build of the same list;
#   - the triangulated surface and its contours at 1 m on synthetic hills
#     of 10^5 and 10^6 points within 0.7x of a floor of bare CGAL (its
#     Delaunay triangulation and a contour pass joined through a
#     std::unordered_map), with a peak memory no more than the floor's;
#     matplotlib's triangulation and contouring and GDAL's grid-then-contour
#     route on the same points beside it, for information;
#   - peak RSS of an import of 10^6 spreadsheet rows within 2 MiB of one
#     of 10^5, for names that end in a number and for names without one;
#   - peak RSS of dxf (200 long chains), check (10^6 repeated mistakes)
#     and sheet (the same chains as PDF, SVG and PNG; 600 and 1200 chains
#     as SVG and PDF, with their times) within 64 MiB of the same command on
#     a tiny map.
# and, for information, the DXF export of 10^5 instructions against the
# screen's drawing run of the same map, and the DXF's bytes an instruction.
#   - one step through a recorded run of 10^5 instructions, or a change of
#     the selected instruction, within 50 ms.
#   - the contours shown in the map window: lofos within 50 ms, a hill of
#     10^5 points within 1 s with the progress bar.
# Usage: bash bench/run.sh [BUILD_DIR]   (default build/release)
# Extra arguments after BUILD_DIR go to the benchmark programs, for example
# --benchmark_filter=1e6.
set -euo pipefail

build=${1:-build/release}
shift || true
bench=$build/bench
trace=$build/tools/chartis-trace
generate=$bench/chartis_bench_generate
rss_target_kib=2048

work=$(mktemp -d "${TMPDIR:-/tmp}/chartis-bench-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

summary=()
problems=0
row() { summary+=("$(printf '%-28s %13s %13s %9s %7s  %-7s %s' "$@")"); }

# ---------------------------------------------------------------- speed

rate() { awk -v r="$1" 'BEGIN { if (r >= 1e6) printf "%.2f M/s", r / 1e6; else printf "%.0f k/s", r / 1e3 }'; }

run_benchmark() { # NAME PROGRAM
  local name=$1 program=$2
  if [[ ! -x $program ]]; then
    echo "== $name: $program is not built" >&2
    row "$name" - - - - "not built"
    problems=1
    return
  fi
  echo "== $name"
  if ! "$program" "${@:3}" | tee "$work/$name.out"; then
    echo "== $name: the benchmark failed" >&2
    problems=1
  fi
  local label seconds floor ratio target result rate floor_rate
  while read -r _ label seconds floor ratio target result rate floor_rate; do
    if [[ $seconds == - ]]; then
      row "$label" - - - "$target" "$result"
    else
      row "$label" "$(awk -v s="$seconds" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
        "$(awk -v s="$floor" 'BEGIN { printf "%.1f ms", s * 1000 }')" "$ratio" "$target" "$result" \
        "$(rate "$rate"), floor $(rate "$floor_rate")"
    fi
  done < <(grep '^RATIO ' "$work/$name.out" || true)
}

run_benchmark build "$bench/chartis_bench_build" "$@"
run_benchmark draw "$bench/chartis_bench_draw" "$@"
run_benchmark check "$bench/chartis_bench_check" "$@"
run_benchmark import "$bench/chartis_bench_import" "$@"
run_benchmark dxf "$bench/chartis_bench_dxf" "$@"
while read -r _ label bytes instructions; do
  row "$label-size" "$(awk -v b="$bytes" 'BEGIN { printf "%.1f MiB", b / 1048576 }')" - - - - \
    "$(awk -v b="$bytes" -v n="$instructions" 'BEGIN { printf "%.0f bytes an instruction", b / n }')"
done < <(grep -h '^DXFSIZE ' "$work/dxf.out" 2>/dev/null || true)
run_benchmark sheet "$bench/chartis_bench_sheet" "$@"
run_benchmark terrain "$bench/chartis_bench_terrain" "$@"

# ---------------------------------------------------------------- terrain: others, memory

terrain_run=$bench/chartis_bench_terrain_run
if [[ -x $terrain_run ]]; then
  echo "== terrain beside matplotlib and GDAL (fastest of 3 runs each)"
  terrain_seconds() { # WHAT POINTS
    local best="" s
    for _ in 1 2 3; do
      s=$("$terrain_run" "$1" "$2" | awk '/^seconds / { print $2 }')
      best=$(awk -v a="$best" -v b="$s" 'BEGIN { print (a == "" || b < a) ? b : a }')
    done
    echo "$best"
  }
  for size in 10000 100000 1000000; do
    name=$(awk -v n="$size" 'BEGIN { printf "1e%d", log(n) / log(10) + 0.5 }')
    ours=$(terrain_seconds chartis "$size")
    "$terrain_run" write "$size" "$work/hill-$name.txt"
    others=(matplotlib)
    ((size <= 100000)) && others+=(gdal)
    for other in "${others[@]}"; do
      out=$(/usr/bin/python3 "$(dirname "$0")/terrain/terrain_others.py" "$other" "$work/hill-$name.txt" 1 || true)
      theirs=$(awk '/^seconds / { print $2 }' <<< "$out")
      if [[ -z $theirs ]]; then
        row "terrain-$name-vs-$other" - - - - "$(head -1 <<< "$out")"
        continue
      fi
      echo "terrain $name: chartis $ours s, $other $theirs s"
      row "terrain-$name-vs-$other" "$(awk -v s="$ours" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
        "$(awk -v s="$theirs" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')" - info \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "chartis %.1fx faster", b / a }')"
    done
    rm -f "$work/hill-$name.txt"
  done
  if [[ -x /usr/bin/time ]]; then
    peak() { /usr/bin/time -v -o "$work/terrain.time" "$terrain_run" "$1" 1000000 > /dev/null &&
      awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/terrain.time"; }
    if ours=$(peak chartis) && floor=$(peak floor); then
      result=ok
      ((ours <= floor)) || { result=MISSED; problems=1; }
      row "rss-terrain-1e6" "$(awk -v k="$ours" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
        "$(awk -v k="$floor" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
        "$(awk -v a="$ours" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')" "1.0" "$result" "peak RSS, floor's beside it"
    fi
  fi
else
  row "terrain" - - - - "not built"
fi

# ---------------------------------------------------------------- stepping

# Stepping through a recorded run of 10^5 instructions: a step or a change
# of selection within 50 ms; its own lines "STEP label value unit target
# result", the slowest steps and the memory of the recording in the summary.
steps=$bench/chartis_bench_steps
if [[ -x $steps ]]; then
  echo "== steps"
  if ! "$steps" 2>/dev/null | tee "$work/steps.out"; then
    echo "== steps: a target was missed or the benchmark failed" >&2
    problems=1
  fi
  while read -r _ line; do
    summary+=("$line")
  done < <(grep -E '^STEP .*(slowest|per instruction|memory)' "$work/steps.out" || true)
else
  echo "== steps: $steps is not built" >&2
  row "steps" - - - - "not built"
  problems=1
fi

# Zooming and moving a drawing of 10^4 and 10^6 instructions: a redraw
# for a new view within 16 ms and 150 ms; its own lines "VIEW label value
# unit target result", the slowest redraws in the summary.
view=$bench/chartis_bench_view
if [[ -x $view ]]; then
  echo "== view"
  if ! "$view" 2>/dev/null | tee "$work/view.out"; then
    echo "== view: a target was missed or the benchmark failed" >&2
    problems=1
  fi
  while read -r _ line; do
    summary+=("$line")
  done < <(grep -E '^VIEW .*(slowest|full draw)' "$work/view.out" || true)
else
  echo "== view: $view is not built" >&2
  row "view" - - - - "not built"
  problems=1
fi

# The ground in the map window: «Ισοϋψείς» over lofos within 50 ms and
# over 10^5 points within 1 s, with the progress bar; its own lines
# "GROUND label value unit target result", the targets in the summary.
ground=$bench/chartis_bench_terrainview
if [[ -x $ground ]]; then
  echo "== ground"
  if ! "$ground" 2>/dev/null | tee "$work/ground.out"; then
    echo "== ground: a target was missed or the benchmark failed" >&2
    problems=1
  fi
  while read -r _ line; do
    summary+=("$line")
  done < <(grep -E '^GROUND .* (ok|MISSED)$' "$work/ground.out" || true)
else
  row "ground" - - - - "not built"
fi

# ---------------------------------------------------------------- whole processes

run_process() { # NAME TARGET COMMAND... ::: FLOOR...
  local name=$1
  if ! "$bench/chartis_bench_process" "$name" "${@:2:1}" 1000000 15 "${@:3}" | tee "$work/$name.out"; then
    problems=1
  fi
  local label seconds floor ratio target result rate floor_rate
  while read -r _ label seconds floor ratio target result rate floor_rate; do
    row "$label" "$(awk -v s="$seconds" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
      "$(awk -v s="$floor" 'BEGIN { printf "%.1f ms", s * 1000 }')" "$ratio" "$target" "$result" \
      "$(rate "$rate"), floor $(rate "$floor_rate") (processor time)"
  done < <(grep '^RATIO ' "$work/$name.out" || true)
}

if [[ -x $bench/chartis_bench_process && -x $bench/chartis_bench_floor && -x $generate && -x $trace ]]; then
  echo "== whole processes (fastest of 15 runs each, in turns with the floor)"
  "$generate" list "$work/process-1e6.txt" 1000000
  run_process build-1e6-process-trace 1.0 "$trace" --quiet build "$work/process-1e6.txt" "$work/process-trace.raf" \
    ::: "$bench/chartis_bench_floor" "$work/process-1e6.txt" "$work/process-floor.raf"
  if [[ -x $build/ui/chartis ]]; then
    run_process build-1e6-process-chartis 1.0 "$build/ui/chartis" build "$work/process-1e6.txt" \
      "$work/process-chartis.raf" ::: "$bench/chartis_bench_floor" "$work/process-1e6.txt" "$work/process-floor.raf"
  fi
  rm -f "$work"/process-*
else
  row "build-1e6-process" - - - - "not built"
  problems=1
fi

if [[ -x $bench/chartis_bench_decimal ]]; then
  echo "== decimal fast path against from_chars"
  if "$bench/chartis_bench_decimal" | tee "$work/decimal.log"; then
    row "decimal-same-as-from_chars" - - - - ok "$(tail -1 "$work/decimal.log" | sed 's/^decimal: //')"
  else
    row "decimal-same-as-from_chars" - - - - DIFFERENT
    problems=1
  fi
fi

# ---------------------------------------------------------------- memory

peak_kib() { # OUTPUT-NAME EXPECTED-OK COMMAND...
  local name=$1 expected=$2
  shift 2
  if ! /usr/bin/time -v -o "$work/$name.time" "$@" > "$work/$name.log" 2>&1; then
    echo "== $name failed: $*" >&2
    cat "$work/$name.log" >&2
    return 1
  fi
  if ! grep -qx "ok $expected" "$work/$name.log"; then
    echo "== $name did not end with ok $expected: $*" >&2
    head -5 "$work/$name.log" >&2
    return 1
  fi
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/$name.time"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
signed_mib() { awk -v k="$1" 'BEGIN { printf "%+.1f MiB", k / 1024 }'; }

rss_row() { # LABEL SMALL-KIB LARGE-KIB
  local growth=$(($3 - $2)) result=ok
  ((growth <= rss_target_kib)) || result=MISSED
  [[ $result == ok ]] || problems=1
  row "$1" "$(mib "$3")" "$(mib "$2")" "$(signed_mib "$growth")" "2 MiB" "$result"
}

if [[ ! -x $trace || ! -x $generate ]]; then
  echo "== memory: $trace or $generate is not built" >&2
  row "rss" - - - - "not built"
  problems=1
elif [[ ! -x /usr/bin/time ]]; then
  echo "== memory: /usr/bin/time is missing (Debian package time)" >&2
  row "rss" - - - - "no /usr/bin/time"
  problems=1
else
  echo "== memory (peak resident set size of whole runs)"
  "$generate" list "$work/list-1e3.txt" 1000
  "$generate" list "$work/list-1e7.txt" 10000000
  "$generate" survey "$work/survey.txt"
  "$trace" --quiet build "$work/survey.txt" "$work/survey.raf" > "$work/survey-build.log" 2>&1
  for kind in survey worst; do
    "$generate" map "$work/$kind-1e4.img" 10000 "$kind"
    "$generate" map "$work/$kind-1e7.img" 10000000 "$kind"
  done

  if small=$(peak_kib build-1e3 build "$trace" --quiet build "$work/list-1e3.txt" "$work/db-1e3.raf") &&
     large=$(peak_kib build-1e7 build "$trace" --quiet build "$work/list-1e7.txt" "$work/db-1e7.raf"); then
    echo "build: 10^3 points $(mib "$small"), 10^7 points $(mib "$large")"
    rss_row "rss-build-1e3-to-1e7" "$small" "$large"
  else
    row "rss-build-1e3-to-1e7" - - - "2 MiB" failed
    problems=1
  fi
  for kind in survey worst; do
    if small=$(peak_kib "draw-$kind-1e4" draw "$trace" --quiet draw "$work/survey.raf" "$work/$kind-1e4.img") &&
       large=$(peak_kib "draw-$kind-1e7" draw "$trace" --quiet draw "$work/survey.raf" "$work/$kind-1e7.img"); then
      echo "draw $kind: 10^4 instructions $(mib "$small"), 10^7 instructions $(mib "$large")"
      rss_row "rss-draw-$kind-1e4-to-1e7" "$small" "$large"
    else
      row "rss-draw-$kind-1e4-to-1e7" - - - "2 MiB" failed
      problems=1
    fi
  done
fi

# ---------------------------------------------------------------- exports

# Peak memory of the commands whose output can be far larger than their
# input: within 64 MiB of the same command on a tiny input, whatever the
# size of what they write (the points of the database are the same in both).
export_target_kib=65536
chartis=$build/ui/chartis
export_row() { # LABEL SMALL-KIB LARGE-KIB
  local growth=$(($3 - $2)) result=ok
  ((growth <= export_target_kib)) || result=MISSED
  [[ $result == ok ]] || problems=1
  row "$1" "$(mib "$3")" "$(mib "$2")" "$(signed_mib "$growth")" "64 MiB" "$result"
}
export_peak_kib() { # NAME EXPECTED-STATUS COMMAND...
  local name=$1 expected=$2 status=0
  shift 2
  /usr/bin/time -v -o "$work/$name.time" "$@" > "$work/$name.log" 2>&1 || status=$?
  if ((status != expected)); then
    echo "== $name: status $status, not $expected: $*" >&2
    head -3 "$work/$name.log" >&2
    return 1
  fi
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/$name.time"
}
# The tiny map's peak is the program's base, and the growth past it is what
# the output costs. Of a tiny sheet's 56 MiB, under 2 MiB are heap and
# stacks; the rest are pages of the 160 libraries that the Qt program maps
# (7 MiB of them copied on write, 48 MiB read from the files and shared
# with every other process that maps them): Qt, the C++ runtime, ICU and
# the font libraries about 23 MiB, GDAL (for the GIS export) with PROJ,
# poppler, xerces, GEOS, the codecs and the rest it needs about 31 MiB.
declare -A tiny_sheet_kib=()
if [[ -x $chartis && -x $generate && -x /usr/bin/time ]]; then
  echo "== exports (peak resident set size of whole runs)"
  "$generate" survey "$work/export-survey.txt"
  "$chartis" build "$work/export-survey.txt" "$work/export.raf"
  printf 'D, 1, 1, 2\nL, 0, 0, 0\n' > "$work/export-tiny.img"
  # 200 chains through all 10^4 records: 3 KB of map, 300 MB of DXF.
  for ((i = 0; i < 200; ++i)); do echo "D, $((1 + i % 8)), 1, 10000"; done > "$work/export-chains.img"
  echo "L, 0, 0, 0" >> "$work/export-chains.img"
  # 10^6 instructions naming a point past the largest number.
  awk 'BEGIN { for (i = 0; i < 1000000; ++i) print "L, 1, 1, 99999"; print "L, 0, 0, 0" }' > "$work/export-mistakes.img"
  if small=$(export_peak_kib dxf-tiny 0 "$chartis" dxf "$work/export.raf" "$work/export-tiny.img" -o "$work/tiny.dxf") &&
     large=$(export_peak_kib dxf-chains 0 "$chartis" dxf "$work/export.raf" "$work/export-chains.img" -o "$work/chains.dxf"); then
    echo "dxf: tiny map $(mib "$small"), 200 long chains $(mib "$large") ($(du -m "$work/chains.dxf" | cut -f1) MB written)"
    export_row "rss-dxf-200-chains" "$small" "$large"
  else
    row "rss-dxf-200-chains" - - - "64 MiB" failed
    problems=1
  fi
  rm -f "$work"/*.dxf
  if small=$(export_peak_kib check-tiny 0 "$chartis" check "$work/export-survey.txt" "$work/export-tiny.img") &&
     large=$(export_peak_kib check-mistakes 1 "$chartis" check "$work/export-survey.txt" "$work/export-mistakes.img"); then
    echo "check: tiny map $(mib "$small"), 10^6 mistakes $(mib "$large")"
    export_row "rss-check-1e6-mistakes" "$small" "$large"
  else
    row "rss-check-1e6-mistakes" - - - "64 MiB" failed
    problems=1
  fi
  for format in pdf svg png; do
    if small=$(export_peak_kib "sheet-tiny-$format" 0 "$chartis" sheet "$work/export.raf" "$work/export-tiny.img" \
                 -o "$work/tiny.$format" --paper A3 --landscape) &&
       large=$(export_peak_kib "sheet-chains-$format" 0 "$chartis" sheet "$work/export.raf" "$work/export-chains.img" \
                 -o "$work/chains.$format" --paper A3 --landscape); then
      echo "sheet $format: tiny map $(mib "$small"), 200 long chains $(mib "$large")"
      export_row "rss-sheet-$format-200-chains" "$small" "$large"
      tiny_sheet_kib[$format]=$small
    else
      row "rss-sheet-$format-200-chains" - - - "64 MiB" failed
      problems=1
    fi
  done
  # Three and six times the chains, as many times the file: the SVG and the
  # PDF, both written as they are painted (the PDF by PoDoFo's streamed
  # document, which compresses the page on the way), take what the tiny map
  # takes. (Qt's PDF writer, used before, kept the page's content in memory
  # until the painter ended and then compressed a copy of it: 14 bytes an
  # instruction's point, +98 MiB at 600 chains, +176 MiB at 1200.)
  for chains in 600 1200; do
    for ((i = 0; i < chains; ++i)); do echo "D, $((1 + i % 8)), 1, 10000"; done > "$work/export-chains$chains.img"
    echo "L, 0, 0, 0" >> "$work/export-chains$chains.img"
    for format in svg pdf; do
      if [[ -n ${tiny_sheet_kib[$format]:-} ]] &&
         large=$(export_peak_kib "sheet-chains$chains-$format" 0 "$chartis" sheet "$work/export.raf" \
                   "$work/export-chains$chains.img" -o "$work/chains$chains.$format" --paper A3 --landscape); then
        took=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/sheet-chains$chains-$format.time")
        echo "sheet $format: $chains long chains $(mib "$large") ($(du -m "$work/chains$chains.$format" | cut -f1) MB written in $took)"
        export_row "rss-sheet-$format-$chains-chains" "${tiny_sheet_kib[$format]}" "$large"
      else
        row "rss-sheet-$format-$chains-chains" - - - "64 MiB" failed
        problems=1
      fi
      rm -f "$work/chains$chains.$format"
    done
  done
  rm -f "$work"/chains.* "$work"/tiny.*
else
  row "rss-exports" - - - - "not built"
  problems=1
fi

# The import of a spreadsheet's export of 10^5 and of 10^6 points, with its
# map file: names P1 to Pn (their repeats found in a bit a number) and
# names without a number (in the filter, and looked at again): the peak
# within 2 MiB of the smaller file's.
if [[ -x $chartis && -x $generate && -x /usr/bin/time ]]; then
  echo "== import (peak resident set size of whole runs)"
  for kind in numbered lettered; do
    lettered=()
    [[ $kind == numbered ]] || lettered=(lettered)
    "$generate" field "$work/field-1e5.csv" 100000 "${lettered[@]}"
    "$generate" field "$work/field-1e6.csv" 1000000 "${lettered[@]}"
    if small=$(export_peak_kib "import-$kind-1e5" 0 "$chartis" import "$work/field-1e5.csv" -o "$work/field-1e5.txt" \
                 --map "$work/field-1e5.img" --force) &&
       large=$(export_peak_kib "import-$kind-1e6" 0 "$chartis" import "$work/field-1e6.csv" -o "$work/field-1e6.txt" \
                 --map "$work/field-1e6.img" --force); then
      echo "import, names $kind: 10^5 points $(mib "$small"), 10^6 points $(mib "$large")"
      rss_row "rss-import-$kind-1e5-to-1e6" "$small" "$large"
    else
      row "rss-import-$kind-1e5-to-1e6" - - - "2 MiB" failed
      problems=1
    fi
    rm -f "$work"/field-*
  done
else
  row "rss-import" - - - - "not built"
  problems=1
fi

# ---------------------------------------------------------------- summary

echo
echo "== summary (speed: fastest of 3 runs, its floor, time/floor, items a second;"
echo "   memory: peak RSS of the large run, of the small one, growth)"
printf '%-28s %13s %13s %9s %7s  %-7s %s\n' measure value base ratio target result "items"
for line in "${summary[@]}"; do
  echo "$line"
done
if grep -qh '^RATIO .* MISSED$' "$work"/*.out 2>/dev/null || ((problems)); then
  echo "Some targets were missed or some measurements could not be made."
fi
