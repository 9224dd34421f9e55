#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# tools/run-clang-tidy.sh BUILD_DIR: clang-tidy over the program's sources,
# core/, ui/ and tools/ (and the headers of core/ and ui/ they include), with
# BUILD_DIR/compile_commands.json and the checks of .clang-tidy. Fails on
# any finding. BUILD_DIR must be a build with the windows (CHARTIS_UI).
set -euo pipefail

build=${1:?usage: tools/run-clang-tidy.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
    echo "run-clang-tidy.sh: clang-tidy is not installed" >&2
    exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "run-clang-tidy.sh: no $build/compile_commands.json; configure that build first" >&2
    exit 2
fi

# The compile commands are GCC's: clang need not know all its warning options.
# Each file's findings are printed together, without the count of warnings
# in system headers (Qt's), which are not shown anyway.
tidy_one() {
    local output status=0
    output=$("$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option "$1" 2>&1) || status=$?
    [ -z "$output" ] || grep -v -E '^[0-9]+ warnings? generated\.$' <<<"$output" || true
    return "$status"
}
export -f tidy_one
export tidy build
find "$root/core" "$root/ui" "$root/tools" -name "*.cpp" -print0 |
    xargs -0 -n 1 -P "$(nproc 2>/dev/null || echo 2)" bash -c 'tidy_one "$1"' tidy_one
echo "clang-tidy: core/, ui/ and tools/ are clean"
