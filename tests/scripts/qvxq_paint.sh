#!/bin/sh
# qvxq paint prints what the painter draws of every sample record's
# structures exactly as tests/golden/sample_paint.txt holds it, and of a few
# as printing paints them (bonds cut at labels) as
# tests/golden/sample_paint_print.txt holds it. In the Windows build
# qvxq.exe under Wine prints the same bytes for every seventh record and the
# printed ones, and paints caffeine into a bitmap with --bmp. The sample is built
# by the native qvxbuild (beside the Windows build, from build/native or
# build/native-asan).
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
win="$3"
golden="$src/tests/golden/sample_paint.txt"
printed="$src/tests/golden/sample_paint_print.txt"
. "$src/tests/scripts/lib/sample_qvxq.sh"
paint() { qvxq paint "$@"; }
step=1
[ "$win" = 1 ] && step=7
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-paint.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$build" "$src/tools/sample/compounds.qds" "$dir" >/dev/null || { echo "qvxbuild failed"; exit 1; }
n=$(grep -c '^\[record\]' "$src/tools/sample/compounds.qds")
# The golden's part for record r: its structures, found by number.
part() { awk -v s="structure $1 " 'index($0, s) == 1 { on = 1 } on { print } on && /^(end|nodrawing)$/ { exit }' "$2"; }
r=0
: >"$dir/want.txt"
while [ $r -lt "$n" ]; do
    paint "$dir/compounds.ini" $r || { echo "record $r failed"; exit 1; }
    [ "$step" = 1 ] || part $r "$golden" >>"$dir/want.txt"
    r=$((r + step))
done >"$dir/out.txt"
[ "$step" = 1 ] && cp "$golden" "$dir/want.txt"
if ! cmp -s "$dir/out.txt" "$dir/want.txt"; then
    echo "qvxq paint differs from $golden:"
    diff "$dir/want.txt" "$dir/out.txt" | head -20
    exit 1
fi
# Printing: benzene, ethanol, caffeine, cholesterol and ammonium nitrate.
for r in 16 29 115 121 158; do
    paint "$dir/compounds.ini" $r --print || { echo "record $r --print failed"; exit 1; }
done >"$dir/print.txt"
if ! cmp -s "$dir/print.txt" "$printed"; then
    echo "qvxq paint --print differs from $printed:"
    diff "$printed" "$dir/print.txt" | head -20
    exit 1
fi
if [ "$win" = 1 ]; then
    paint "$dir/compounds.ini" 115 --bmp "$dir/caffeine.bmp" >/dev/null || { echo "--bmp failed"; exit 1; }
    head -c 2 "$dir/caffeine.bmp" | grep -q BM || { echo "no bitmap written"; exit 1; }
fi
echo "OK: $(grep -c '^structure ' "$dir/out.txt") structures painted"
