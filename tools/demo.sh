#!/bin/bash
# Builds the sample dictionary with the built qvxbuild and starts the program
# on it under Wine. Usage: tools/demo.sh [--prepare]
#   --prepare  only make the demo folder (build/win32/demo) and print its path.
# Without a DISPLAY a fresh Xvfb is started (and ended with the program).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
if [ ! -x "$build/bin/qvx.exe" ] || [ ! -f "$build/bin/qvxbuild.exe" ]; then
  cmake --preset win32 >/dev/null
  cmake --build "$build" -j4
fi
xpid=
if [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xpid < <(bash tools/xvfb.sh)
  export DISPLAY
  trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true' EXIT
fi
bash tools/wine-prefix.sh "$build"
export WINEPREFIX="$(readlink -f "$build")/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

demo="$(readlink -f "$build")/demo"
rm -rf "$demo"
mkdir -p "$demo/data"
cp "$build/bin/qvx.exe" "$build/bin/wylengl32.dll" "$build/bin/qvxspec.ttf" "$demo/"
winpath() { echo "Z:$1" | tr / '\\'; }
wine "$build/bin/qvxbuild.exe" "$(winpath "$(readlink -f tools/sample/compounds.qds)")" \
  "$(winpath "$demo/data")" </dev/null >"$demo/build.log" 2>&1 ||
  { cat "$demo/build.log" >&2; echo "demo: the sample dictionary did not build" >&2; exit 1; }
# The INIT file beside the program: qvx.ini, with the debug log on.
tr -d '\r' < "$demo/data/compounds.ini" | sed 's/$/\r/' > "$demo/qvx.ini"
printf 'Debug=yes\r\n' > "$demo/debug.tmp"
awk 'BEGIN{d=0} {print} /^\[INIT\]/ && !d {while ((getline l < "'"$demo/debug.tmp"'") > 0) print l; d=1}' \
  "$demo/qvx.ini" > "$demo/qvx.ini.new" && mv "$demo/qvx.ini.new" "$demo/qvx.ini"
rm -f "$demo/debug.tmp"

if [ "${1:-}" = "--prepare" ]; then
  echo "$demo"
  exit 0
fi
echo "Starting the program on the sample dictionary (debug log: $demo/qvx.zzz)"
cd "$demo"
wine qvx.exe </dev/null
