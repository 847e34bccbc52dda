#!/bin/bash
# Builds the sample dictionary with the built qvxbuild and starts the program
# on it under Wine. Usage: tools/demo.sh [--prepare | --where]
#   --prepare  only make the demo folder and print its path (last line).
#   --where    print the demo folder and its Wine prefix, and do nothing.
# The demo folder (build/win32/demo, or QVX_DEMO_DIR) is never removed: each
# start puts the program, the data set (data/) and the welcome picture there
# anew. Its INIT file qvx.ini is written anew unless you changed it since the
# last start (then yours stays and the new one is qvx.ini.new). The folder
# saved/ is yours: the file dialogs (history, bookmarks, search forms,
# export) open there and the demo never touches it.
# The demo has a Wine prefix of its own (build/win32/demo-prefix, or
# QVX_DEMO_WINEPREFIX), so the tests, which use QVX_WINEPREFIX, neither end
# its wineserver nor replace its files. Without a DISPLAY a fresh Xvfb is
# started. When the program ends (File > Exit, or Ctrl+C here) the demo
# prefix's wineserver is ended, and the Xvfb. QVX_DEMO_PROGRAM, a shell
# command, is run in the demo folder in place of the program (for tests).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/win32
mode=run
case "${1:-}" in
  --prepare) mode=prepare ;;
  --where) mode=where ;;
  "") ;;
  *) echo "usage: tools/demo.sh [--prepare | --where]" >&2; exit 1 ;;
esac
mkdir -p "$build"
demo="${QVX_DEMO_DIR:-$(readlink -f "$build")/demo}"
export WINEPREFIX="${QVX_DEMO_WINEPREFIX:-$(readlink -f "$build")/demo-prefix}" WINEARCH=win32 WINEDEBUG=-all
if [ $mode = where ]; then
  echo "folder $demo"
  echo "prefix $WINEPREFIX"
  exit 0
fi
if [ ! -x "$build/bin/qvx.exe" ] || [ ! -f "$build/bin/vug.exe" ] || [ ! -f "$build/bin/qvxbuild.exe" ]; then
  cmake --preset win32 >/dev/null
  cmake --build "$build" -j4 --target qvx vug wylengl32 qvxspec qvxbuild
fi
xpid=
if [ $mode = run ] && [ -z "${DISPLAY:-}" ]; then
  read -r DISPLAY xpid < <(bash tools/xvfb.sh)
  export DISPLAY
fi
# The program rewrites qvx.ini as it runs: what it leaves is what the next
# start compares with (when qvx.ini was the one made at this start).
ran=
cleanup() {
  if [ -n "$ran" ] && [ "$ran" = made ] && [ -f "$demo/qvx.ini" ]; then
    cp "$demo/qvx.ini" "$ini.tmp" && mv -f "$ini.tmp" "$ini" || true
  fi
  # By its full path: the program ran in the demo folder.
  [ -n "${printer:-}" ] && bash "$root/tools/cups-pdf.sh" stop "$demo" >/dev/null 2>&1 || true
  wineserver -k </dev/null >/dev/null 2>&1 || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
}
[ $mode = run ] && trap cleanup EXIT
# A PDF printer of the demo's own (CUPS with cups-pdf), the program's default.
printer=
# Set up before the prefix's wineserver starts: Wine takes its printers from CUPS then.
if [ $mode = run ] && printer=$(QVX_CUPS_OWNER=$$ bash tools/cups-pdf.sh start "$demo"); then
  export PRINTER="${printer% *}" LPDEST="${printer% *}"
  echo "Printing goes to PDF files in ${printer#* }"
elif [ $mode = run ]; then
  printer=
  echo "No PDF printer could be set up: printing is not available in this run" >&2
fi
QVX_WINEPREFIX="$WINEPREFIX" bash tools/wine-prefix.sh "$build"
# The program's preferences (WIN.INI of the demo's prefix) get a report
# section, so Report Screen, Print Report and Export Report have columns out
# of the box; one there already (the user's layout) is kept.
winini="$WINEPREFIX/drive_c/windows/win.ini"
if [ $mode = run ] && ! grep -qi '^\[QVX REPORT2\]' "$winini" 2>/dev/null; then
  printf '\r\n[QVX REPORT2]\r\nField1=Name,Arial,10,2880,0,1\r\nField2=Formula,Arial,10,1800,0,0\r\nField3=Weight,Arial,10,1080,512,0\r\nField4=[STRUCTURE],Arial,10,1440,256,0\r\nHeader=Compounds\r\nHeadNums=YES\r\n' >>"$winini"
fi
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$demo/saved"
# Each generated file is written beside its place and then renamed over it,
# so a program still running from the folder keeps the files it opened.
put() {  # source name
  cp "$1" "$demo/.$2.new" && mv -f "$demo/.$2.new" "$demo/$2"
}
for f in qvx.exe vug.exe wylengl32.dll qvxspec.ttf; do put "$build/bin/$f" "$f"; done
# The welcome picture (off until [INIT] "WelcomeBmp800" names it; see the README).
convert tools/sample/welcome.xpm -type TrueColor BMP3:"$demo/.welcome.bmp.new" && mv -f "$demo/.welcome.bmp.new" "$demo/welcome.bmp"
winpath() { echo "Z:$1" | tr / '\\'; }
# The data set names its own folder in its INIT file: it is built in place,
# the previous one moved aside first (and back when the build fails).
rm -rf "$demo/data.old"
[ -d "$demo/data" ] && mv "$demo/data" "$demo/data.old"
mkdir -p "$demo/data"
if ! wine "$build/bin/qvxbuild.exe" "$(winpath "$(readlink -f tools/sample/compounds.qds)")" \
  "$(winpath "$demo/data")" </dev/null >"$demo/build.log" 2>&1; then
  cat "$demo/build.log" >&2
  rm -rf "$demo/data"
  [ -d "$demo/data.old" ] && mv "$demo/data.old" "$demo/data"
  echo "demo: the sample dictionary did not build" >&2
  exit 1
fi
rm -rf "$demo/data.old"

# The INIT file beside the program: the data set's, with the debug log on,
# no naming prompt or completion box at each search, and the file dialogs in
# saved/.
ini="$demo/.qvx.ini.made"
saved="$(winpath "$demo/saved/")"
tr -d '\r' < "$demo/data/compounds.ini" | sed 's/$/\r/' > "$ini.tmp"
printf 'Debug=yes\r\nNameSearch=No\r\nShowSearchCompleteMsg=No\r\nHistoryPath=%s\r\nBookmarkPath=%s\r\nMaskPath=%s\r\nExportPath=%s\r\n' \
  "$saved" "$saved" "$saved" "$saved" > "$demo/.init.tmp"
awk 'BEGIN{d=0} {print} /^\[INIT\]/ && !d {while ((getline l < "'"$demo/.init.tmp"'") > 0) print l; d=1}' \
  "$ini.tmp" > "$ini.tmp2"
rm -f "$demo/.init.tmp" "$ini.tmp"
# The structure library is named by its base alone, found beside the INIT
# file; this INIT file sits beside the program, so name the data folder's.
sdata="$(winpath "$demo/data/")"
SDATA="$sdata" awk 'BEGIN{FS=OFS="="; d=ENVIRON["SDATA"]} /^Structures=/ && $2 !~ /[\\:]/ {sub(/\r$/, "", $2); $2 = d $2 "\r"} {print}' \
  "$ini.tmp2" > "$ini.new" && rm -f "$ini.tmp2"
kept=
if [ -f "$demo/qvx.ini" ] && [ -f "$ini" ] && ! cmp -s "$demo/qvx.ini" "$ini"; then
  mv -f "$ini.new" "$demo/qvx.ini.new"
  echo "demo: keeping your qvx.ini; the INIT file made now is qvx.ini.new" >&2
  kept=yes
else
  cp "$ini.new" "$demo/.qvx.ini.tmp" && mv -f "$demo/.qvx.ini.tmp" "$demo/qvx.ini"
  mv -f "$ini.new" "$ini"
fi

if [ $mode = prepare ]; then
  echo "$demo"
  exit 0
fi
echo "Starting the program on the sample dictionary (debug log: $demo/qvx.zzz;"
echo "your files: $demo/saved)"
if [ -n "$xpid" ]; then
  echo "It runs on display $DISPLAY (a fresh Xvfb: nothing shows on your screen; a picture:"
  echo "  DISPLAY=$DISPLAY import -window root shot.png)."
else
  echo "It runs on display $DISPLAY."
fi
echo "Stop it with File > Exit in the program, or Ctrl+C here."
[ -n "$kept" ] || ran=made
cd "$demo"
if [ -n "${QVX_DEMO_PROGRAM:-}" ]; then
  sh -c "$QVX_DEMO_PROGRAM" </dev/null
else
  wine qvx.exe </dev/null
fi
