#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Runs every fuzz target of a fuzz build for a while, under the sanitizers
# it was built with:  tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH]
# The committed corpus seeds each run; new inputs and crash reproducers go
# to BUILD_DIR/fuzz-finds/<target>/, which is not committed. A crash makes
# the script fail; the reproducer belongs in corpus/<target>/regression-*.
set -euo pipefail

build=${1:?usage: run.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
finds="$build/fuzz-finds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

shopt -s nullglob
targets=("$build"/tests/fuzz/chartis_fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "run.sh: no fuzz targets in $build/tests/fuzz (configure with the fuzz preset)" >&2
    exit 2
fi

failed=0
summary=()
for binary in "${targets[@]}"; do
    name=${binary##*/chartis_fuzz_}
    out="$finds/$name"
    mkdir -p "$out/corpus" "$out/artifacts" "$out/tmp"
    echo "== $name: $seconds s"
    status=0
    # The fuzz targets write their files into a folder of their own on
    # /dev/shm, or under TMPDIR where there is none.
    TMPDIR="$out/tmp" "$binary" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/" -dict="$here/values.dict" \
        "$out/corpus" "$here/corpus/$name" 2>"$out/log" || status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/log" | tail -1)
    if [ "$status" -ne 0 ]; then
        failed=1
        tail -n 40 "$out/log" >&2
        summary+=("$name: FAILED after ${execs:-?} executions; reproducer in $out/artifacts/")
    else
        summary+=("$name: ${execs:-?} executions in $seconds s (${rate:-?}/s), corpus $(ls "$out/corpus" | wc -l) new inputs, no findings")
    fi
done

echo
printf '%s\n' "${summary[@]}"
exit "$failed"
