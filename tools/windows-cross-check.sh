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
# Wine maps the Windows names of files to the bytes of Unix names through
# the locale: without a UTF-8 one the tests' Greek names have no file.
export LC_ALL=C.UTF-8
log=build/windows-cross/wine.log
# Wine could not start its programs here at all: say why, and leave the
# built tests unrun, as where there is no wine.
no_wine() {
  cat "$log" >&2 || true
  echo "windows-cross: wine does not run here ($1), the tests are built but not run" >&2
  exit 0
}
# The prefix is made (or brought up to date) first and alone: a second
# program started while wineboot makes it can find the server's folder
# half made and fail. A failed try is made again on a new prefix.
made=0
for try in 1 2 3; do
  [[ $try -eq 1 ]] || rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  if "$wine" wineboot -i >"$log" 2>&1 && "$server" -w; then
    made=1
    break
  fi
  "$server" -k 2>/dev/null || true
  sleep 1
done
[[ $made -eq 1 ]] || no_wine "wineboot failed three times"
# Wine's own services stop whenever no program of the prefix runs, and
# start again with the next one: a test program that starts them keeps
# ctest waiting on its output. So one program (a shell reading commands
# from a pipe that never gets any) runs for the whole run and starts
# them, with its output going nowhere.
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
# A program of the prefix runs only once its services are up: when this
# one has run, the keeper's are, and no test starts them again.
"$wine" cmd.exe /c exit >>"$log" 2>&1 || no_wine "a first program failed"
ctest --preset windows-cross -j "$jobs"
