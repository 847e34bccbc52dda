#!/bin/bash
# Runs the program on the sample dictionary on a fresh Xvfb and saves a
# screenshot of the screen as a PNG. Usage: tools/screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(readlink -f "${1:-build/win32/screenshot.png}")
read -r DISPLAY xpid < <(bash tools/xvfb.sh)
export DISPLAY
export WINEPREFIX="${QVX_WINEPREFIX:-$(readlink -f build/win32)/wineprefix}" WINEARCH=win32 WINEDEBUG=-all
pid=
# The program, the prefix's wineserver (and Wine's services) and the Xvfb end with the script.
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wineserver -k </dev/null >/dev/null 2>&1 || true
  kill "$xpid" 2>/dev/null || true
}
trap cleanup EXIT
# A demo folder of its own, so that a running demo keeps its files.
demo=$(QVX_DEMO_WINEPREFIX="$WINEPREFIX" QVX_DEMO_DIR="$(readlink -f build/win32)/screenshot-demo" \
  bash tools/demo.sh --prepare | tail -1)
export WINEDLLOVERRIDES="mscoree,mshtml="
(cd "$demo" && exec wine qvx.exe </dev/null >/dev/null 2>&1) &
pid=$!
# Wait (at most 20 s) until the program has entered its message loop.
for _ in $(seq 1 100); do
  grep -q "message loop" "$demo/qvx.zzz" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "screenshot: the program ended early" >&2; exit 1; }
  sleep 0.2
done
sleep 1
import -window root "$out"
echo "screenshot: $out"
# End the program.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
