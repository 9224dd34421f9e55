#!/usr/bin/env bash
# Cross-builds core, chartis-trace and the core tests for 64-bit Windows
# (the windows-cross preset) and, where wine is installed, runs the tests
# under it, in a wine prefix of the build's own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}

# Whatever runs under wine, here or in the build, uses the build's own
# prefix, never the user's ~/.wine.
export WINEPREFIX=$PWD/build/windows-cross/wine WINEDEBUG=-all
cmake --preset windows-cross
cmake --build --preset windows-cross -j "$jobs"

wine=$(sed -n 's/^CHARTIS_WINE:FILEPATH=//p' build/windows-cross/CMakeCache.txt)
if [[ -z "$wine" || "$wine" == *NOTFOUND ]]; then
  echo "windows-cross: no wine here, the tests are built but not run"
  exit 0
fi
server=$(dirname "$wine")/wineserver
[[ -x "$server" ]] || server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
# Wine's own services stop whenever no program of the prefix runs, and
# start again with the next one: a test program that starts them keeps
# ctest waiting on its output. So one program (a shell reading commands
# from a pipe that never gets any) runs for the whole run, from before
# the services start, and they are started once, by wineboot.
keep=$WINEPREFIX/keep
rm -f "$keep"
mkfifo "$keep"
"$wine" cmd.exe /q /k <"$keep" >/dev/null 2>&1 &
keeper=$!
exec 9>"$keep"
# The server ends every program of the prefix, the shell among them.
stop() {
  exec 9>&-
  "$server" -k 2>/dev/null || true
  kill "$keeper" 2>/dev/null || true
  wait "$keeper" 2>/dev/null || true
  rm -f "$keep"
}
trap stop EXIT
"$wine" wineboot -i >/dev/null 2>&1
ctest --preset windows-cross -j "$jobs"
