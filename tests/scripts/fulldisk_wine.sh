#!/bin/sh
# Saves on a full disc under Wine: a small tmpfs holds an earlier report
# text (5,700 bytes), an earlier document and an earlier record export,
# and is then filled; the driver test FullDisk.* of win_tests.exe exports
# over each of them (Export Report as text and as a document, Export
# Records) and sees "Error writing file". Afterwards each earlier file is
# byte for byte as it was and no other file is on the disc. Needs root
# (mount); fails where the tmpfs cannot be mounted.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/win_tests.exe" ] || { echo "no win_tests.exe in $bin"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-fulldisk.XXXXXX") || exit 1
mnt="$dir/full"
mkdir -p "$mnt" "$dir/kept"
mount -t tmpfs -o size=256k tmpfs "$mnt" 2>"$dir/mount.log" ||
    { echo "the small tmpfs cannot be mounted (root needed):"; cat "$dir/mount.log"; rm -rf "$dir"; exit 1; }
# A display and a Wine prefix of its own, as the other Wine scripts have.
xvfb=$(bash "$src/tools/xvfb.sh") || { echo "no X server for Wine (Xvfb)"; umount "$mnt"; rm -rf "$dir"; exit 1; }
export DISPLAY="${xvfb% *}" QVX_WINEPREFIX="$dir/wineprefix"
cleanup() {
    WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1
    kill "${xvfb#* }" 2>/dev/null
    umount "$mnt" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
awk 'BEGIN { for (i = 0; i < 190; ++i) printf "an earlier report, line %03d.\r\n", i }' >"$mnt/old.txt"
printf '{\\rtf1\\ansi an earlier document\\par}\n' >"$mnt/old.rtf"
printf 'Name            Water\r\n\f' >"$mnt/oldrec.txt"
[ "$(wc -c <"$mnt/old.txt")" = 5700 ] || { echo "old.txt is not 5700 bytes"; exit 1; }
cp "$mnt"/old.txt "$mnt"/old.rtf "$mnt"/oldrec.txt "$dir/kept/"
dd if=/dev/zero of="$mnt/filler" bs=1k >/dev/null 2>&1
printf x >"$mnt/probe" 2>/dev/null && { echo "the tmpfs is not full"; exit 1; }
rm -f "$mnt/probe"
bash "$src/tools/wine-prefix.sh" "$bin/.." >/dev/null || { echo "the Wine prefix cannot be made"; exit 1; }
QVX_FULL_DIR="Z:$(printf '%s/' "$mnt" | tr / '\\')" \
    "$src/cmake/wine-run.sh" "$bin/win_tests.exe" --gtest_filter='FullDisk.*' >"$dir/tests.log" 2>&1
rc=$?
fail=0
bad() { echo "FAIL: $*"; fail=1; }
[ $rc = 0 ] || { bad "the driver test failed:"; grep -B2 -A8 "Failure\|FAILED" "$dir/tests.log" | head -60; }
grep -q "Skipped\|SKIPPED" "$dir/tests.log" && bad "the driver test was skipped"
for f in old.txt old.rtf oldrec.txt; do
    cmp -s "$dir/kept/$f" "$mnt/$f" || bad "$f changed"
done
left=$(ls -A "$mnt" | grep -v -x -e old.txt -e old.rtf -e oldrec.txt -e filler)
[ -z "$left" ] || bad "files left on the disc: $left"
[ $fail = 0 ] && echo OK
exit $fail
