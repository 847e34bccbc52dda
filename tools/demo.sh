#!/bin/bash
# Builds the sample dictionary with the built qvxbuild and starts the program
# on it under Wine. Usage: tools/demo.sh [--prepare]
#   --prepare  only make the demo folder (build/win32/demo) and print its path.
# Without a DISPLAY a fresh Xvfb is started. When the program ends (File >
# Exit, or Ctrl+C here) the prefix's wineserver is ended, and the Xvfb.
# The Wine prefix is build/win32/wineprefix, or QVX_WINEPREFIX when set.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
if [ ! -x "$build/bin/qvx.exe" ] || [ ! -f "$build/bin/vug.exe" ] || [ ! -f "$build/bin/qvxbuild.exe" ]; then
  cmake --preset win32 >/dev/null
  cmake --build "$build" -j4
fi
export WINEPREFIX="${QVX_WINEPREFIX:-$(readlink -f "$build")/wineprefix}" WINEARCH=win32 WINEDEBUG=-all
prepare=no
[ "${1:-}" = "--prepare" ] && prepare=yes
xpid=
if [ $prepare = no ] && [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xpid < <(bash tools/xvfb.sh)
  export DISPLAY
fi
cleanup() {
  [ -n "${printer:-}" ] && bash tools/cups-pdf.sh stop "$demo" >/dev/null 2>&1 || true
  wineserver -k </dev/null >/dev/null 2>&1 || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
}
trap cleanup EXIT
QVX_WINEPREFIX="$WINEPREFIX" bash tools/wine-prefix.sh "$build"
export WINEDLLOVERRIDES="mscoree,mshtml="

demo="$(readlink -f "$build")/demo"
rm -rf "$demo"
mkdir -p "$demo/data"
cp "$build/bin/qvx.exe" "$build/bin/vug.exe" "$build/bin/wylengl32.dll" "$build/bin/qvxspec.ttf" "$demo/"
# The welcome picture (off until [INIT] "WelcomeBmp800" names it; see the README).
convert tools/sample/welcome.xpm -type TrueColor BMP3:"$demo/welcome.bmp"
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
# The structure library is named by its base alone, found beside the INIT
# file; this INIT file sits beside the program, so name the data folder's.
sdata="$(winpath "$demo/data/")"
SDATA="$sdata" awk 'BEGIN{FS=OFS="="; d=ENVIRON["SDATA"]} /^Structures=/ && $2 !~ /[\\:]/ {sub(/\r$/, "", $2); $2 = d $2 "\r"} {print}' \
  "$demo/qvx.ini" > "$demo/qvx.ini.new" && mv "$demo/qvx.ini.new" "$demo/qvx.ini"

if [ $prepare = yes ]; then
  echo "$demo"
  exit 0
fi
# A PDF printer of the demo's own (CUPS with cups-pdf), the program's default.
printer=
if printer=$(bash tools/cups-pdf.sh start "$demo"); then
  export PRINTER="${printer% *}" LPDEST="${printer% *}"
  echo "Printing goes to PDF files in ${printer#* }"
else
  printer=
  echo "No PDF printer could be set up: printing is not available in this run" >&2
fi
echo "Starting the program on the sample dictionary (debug log: $demo/qvx.zzz)"
if [ -n "$xpid" ]; then
  echo "It runs on display $DISPLAY (a fresh Xvfb: nothing shows on your screen; a picture:"
  echo "  DISPLAY=$DISPLAY import -window root shot.png)."
else
  echo "It runs on display $DISPLAY."
fi
echo "Stop it with File > Exit in the program, or Ctrl+C here."
cd "$demo"
wine qvx.exe </dev/null
