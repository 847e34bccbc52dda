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
expect "^display mask 2 (text), Short entry: 3 rows"
expect "^print mask 1 (INI), Printed entry: 10 rows"
expect "^   5  MW  *FP02    5     2 "
exit $fail
