#!/bin/sh
# qvxq rpt: the definition file of a known report section, byte for byte
# as kept in tests/golden (QVX_GOLDEN_WRITE=1 writes it anew); loading it
# gives the columns back under their field names and empties the columns
# it has not; a file of another data set prints "error 204", exits 2 and
# prints no section; the preferences file is never written.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-rpt.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
"$bin/qvxbuild" "$src/tests/data/exportset.qds" "$dir/e" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$dir/e/exportset.ini"
prefs="$dir/prefs.ini"
printf '[QVX REPORT2]\r\nField1=name,Arial,10,2880,128,1,The name\r\nField2=Formula,Courier New,9,1440,256,3\r\nField3=Colour,Arial,9,1440,0,0\r\nField4=[structure],Arial,9,2000,0,0\r\nField5=Reference,Arial,8,4000,0,2\r\nLeft=2.5\r\nUnits=cm\r\nHeader=Hits of <dd/mm/yy>\r\nBorder=4\r\nWordFont=Garamond\r\nWordPoints=12\r\n' >"$prefs"
cp "$prefs" "$dir/before.ini"
q() { "$bin/qvxq" "$@"; }

q rpt "$ini" --prefs "$prefs" save "$dir/a.rpt" 2>"$dir/err" || bad "save failed"
grep -q "message 0: Colour" "$dir/err" || bad "the unknown column is told"
if [ -n "$QVX_GOLDEN_WRITE" ]; then cp "$dir/a.rpt" "$src/tests/golden/rpt_fixture.rpt"; fi
cmp -s "$dir/a.rpt" "$src/tests/golden/rpt_fixture.rpt" || bad "the definition differs from the golden file"

q rpt "$ini" --prefs "$prefs" load "$dir/a.rpt" >"$dir/load.txt" || bad "load failed"
grep -qx "Field1=Name,Arial,10,2880,128,1" "$dir/load.txt" || bad "Field1 comes back under its field name"
grep -qx "Field4=Reference,Arial,8,4000,0,2" "$dir/load.txt" || bad "Field4"
grep -qx "Field5=" "$dir/load.txt" && grep -qx "Field6=" "$dir/load.txt" || bad "the columns after the file's are emptied"
grep -qx "Border=4" "$dir/load.txt" && grep -qx "Database=exportset" "$dir/load.txt" || bad "kept and added keys"

printf 'Database=minerals\r\nField1=Name,Arial,9,1440,0,0\r\n' >"$dir/other.rpt"
out=$(q rpt "$ini" --prefs "$prefs" load "$dir/other.rpt" 2>/dev/null); rc=$?
[ $rc = 2 ] || bad "another data set: exit $rc"
echo "$out" | grep -q "^error 204: " || bad "another data set: $out"
[ "$(echo "$out" | wc -l)" = 1 ] || bad "a refused file prints no section"
out=$(q rpt "$ini" --prefs "$prefs" save "$dir/no/such/a.rpt"); rc=$?
[ $rc = 2 ] && [ "$out" = "error 0: Unable to create file" ] || bad "uncreatable definition: $rc $out"
cmp -s "$prefs" "$dir/before.ini" || bad "the preferences file was written"
[ $fail = 0 ] && echo OK
exit $fail
