#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# tools/run-clang-tidy.sh BUILD_DIR: clang-tidy over core/*.cpp (and the
# core headers they include) with BUILD_DIR/compile_commands.json and the
# checks of .clang-tidy. Fails on any finding.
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
printf '%s\0' "$root"/core/*.cpp |
    xargs -0 -n 1 -P "$(nproc 2>/dev/null || echo 2)" \
        "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
echo "clang-tidy: core/ is clean"
