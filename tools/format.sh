#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# tools/format.sh          formats every C++ file of the tree in place (.clang-format)
# tools/format.sh --check  changes nothing; lists the files that are not
#                          formatted and fails when there is one
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
    echo "format.sh: clang-format is not installed (Debian package clang-format)" >&2
    exit 2
fi
check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac

cd "$root"
# The files git knows and the new ones it does not ignore.
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
if ! $check; then
    printf '%s\0' "${files[@]}" | xargs -0 -r "$format" -i --style=file
    exit 0
fi

unformatted=0
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    if ! "$format" --style=file "$file" | cmp -s - "$file"; then
        echo "not formatted: $file"
        unformatted=$((unformatted + 1))
    fi
done
if [ "$unformatted" -gt 0 ]; then
    echo "format.sh: $unformatted file(s) not formatted; make format formats them" >&2
    exit 1
fi
echo "format.sh: every C++ file is formatted"
