#!/bin/sh
# Builds the sample dictionary with qvxbuild and opens it with qvxinfo.
# Arguments: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"
out="${TMPDIR:-/tmp}/qvx-sample-info.$$"
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$out" >/dev/null || { echo "qvxbuild failed"; exit 1; }
info=$("$bin/qvxinfo" "$out/compounds.ini") || { echo "qvxinfo failed"; exit 1; }
echo "$info"
fail=0
expect() {
    echo "$info" | grep -q -- "$1" || { echo "missing in qvxinfo output: $1"; fail=1; }
}
expect "^edition: 1, flat record store"
expect "^records: 196"
expect "^indexes: 12 "
expect "^special fields: \$\$\$ALL3=10"
expect "^search mask 1 (INI), Names and data: 8 rows"
expect "Name  *NAME SYNS"
expect "^search mask 2 (INI), Query pane captions: 7 rows"
expect "^display mask title: Book"
expect "^display mask 2 (INI), Short entry: 3 rows"
expect "^print mask 1 (INI), Printed entry: 10 rows"
expect "^   5  MW  *FP02    5     2 "

# The combined edition's sample shows what the edition does: one Name row
# over names, synonyms and derivatives (a sub-record's synonym finds its
# block), a print mask with the report field table, a title for every
# hit-list line and the main-entry bit file (records 1, 4, 7, 10, 11, 12, 14).
"$bin/qvxbuild" "$src/tools/sample/combined.qds" "$out/c" >/dev/null || { echo "qvxbuild combined failed"; exit 1; }
cini="$out/c/combined.ini"
info=$("$bin/qvxinfo" "$cini") || { echo "qvxinfo combined failed"; exit 1; }
expect "^    1  Name  *NAME SYNS DERD\$"
expect "^print mask 1 (INI), Standard Display: "
got=$(printf 'and\tName\tSodium acetate\n' | "$bin/qvxq" search "$cini" | tr '\n' ' ')
[ "$got" = "hits 1 2 " ] || { echo "Sodium acetate: $got"; fail=1; }
titles=$("$bin/qvxq" hitlist "$cini" 1 14 </dev/null)
echo "$titles" | grep -q "^  #3  *Acetic acid, Na salt\$" || { echo "no sub-record title:"; echo "$titles"; fail=1; }
echo "$titles" | grep -q "^  #[0-9]*\$" && { echo "a blank hit-list line:"; echo "$titles"; fail=1; }
[ "$(od -An -tx1 "$out/c/combined.ENT" | tr -d ' \n')" = "9274" ] ||
    { echo "main entries: $(od -An -tx1 "$out/c/combined.ENT")"; fail=1; }
grep -q "^\[REPORT\]" "$out/c/combined.pf1" 2>/dev/null || { echo "no report field table in the print mask"; fail=1; }
exit $fail
