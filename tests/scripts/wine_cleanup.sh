#!/bin/sh
# tools/screenshot.sh takes its picture and leaves nothing of Wine running:
# no process of its prefix (the wineserver, Wine's services) outlives it.
# It runs on a Wine prefix of its own, so the tests' server is not touched.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/qvx.exe" ] || { echo "no qvx.exe in $bin"; exit 1; }
[ "$(cd "$bin/.." && pwd)" = "$(cd "$src/build/win32" 2>/dev/null && pwd)" ] ||
    { echo "screenshot.sh uses build/win32 of the sources; this build is $bin"; exit 1; }
command -v import >/dev/null 2>&1 || { echo "no import (imagemagick; bash tools/setup.sh)"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-winecleanup.XXXXXX") || exit 1
prefix="$dir/prefix"
# Processes of the prefix: their current folder or an open file lies in it
# (Wine's services), or the current folder is its server folder, named by
# the prefix's device and inode (the wineserver).
of_prefix() {
    server=$(printf 'server-%x-%x' "0x$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")
    for d in /proc/[0-9]*; do
        links=$( (readlink "$d/cwd"; ls -l "$d/fd" | sed 's/.* -> //') 2>/dev/null)
        echo "$links" | grep -qe "^$prefix/" -e "/$server\$" && echo "${d#/proc/}"
    done
}
cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$dir"
}
trap cleanup EXIT
env -u DISPLAY QVX_WINEPREFIX="$prefix" bash "$src/tools/screenshot.sh" "$dir/shot.png" >"$dir/log" 2>&1 ||
    { cat "$dir/log"; echo "screenshot.sh failed"; exit 1; }
[ -s "$dir/shot.png" ] || { echo "no screenshot"; exit 1; }
sleep 1
left=$(of_prefix)
if [ -n "$left" ]; then
    echo "Wine processes left running:"
    for p in $left; do echo "  $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"; done
    exit 1
fi
echo OK
