#!/bin/sh
# qvxq info INIT N opens database N of an installation as the front screen
# does: the sample dictionary is database 1, a generated set database 2.
# Arguments: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"
out=$(mktemp -d "${TMPDIR:-/tmp}/qvx-database.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$out/one" >/dev/null || { echo "qvxbuild failed"; exit 1; }
"$bin/qvxgen" 5 120 1 "$out/two" >/dev/null || { echo "qvxgen failed"; exit 1; }
ini="$out/one/compounds.ini"
# Database 2's keys: the generated set's file keys with the number 2.
keys=$(grep -E '^(Text|SpecFile|MaskFile|QuickFile|BrowseFile|FlatPtrFile)=' "$out/two/gen.ini" |
       sed 's/=/2=/')
{ echo "[INIT]"; echo "Number Of Databases=2"; echo "$keys"; grep -v '^\[INIT\]' "$ini"; } >"$ini.new"
mv "$ini.new" "$ini"
fail=0
two=$("$bin/qvxq" info "$ini" 2) || { echo "qvxq info INIT 2 failed"; fail=1; }
echo "$two"
expect() {
    echo "$two" | grep -q -- "$1" || { echo "missing in the answer: $1"; fail=1; }
}
expect "^database 2\$"
expect "^specfile .*/two/gen.spc\$"
expect "^records 120\$"
expect "^edition 1\$"
expect "^type wyl-talvo\$"
expect "^flatdata 1\$"
expect "^sgml 0\$"
one=$("$bin/qvxq" info "$ini" 1) || { echo "qvxq info INIT 1 failed"; fail=1; }
echo "$one" | grep -q "^records 196\$" || { echo "database 1 is not the sample"; fail=1; }
# Database 3 has no keys, 0 and 5 are no database numbers: each fails with its word.
for n in 3 0 5 x; do
    if err=$("$bin/qvxq" info "$ini" "$n" 2>&1 >/dev/null); then
        echo "qvxq info INIT $n succeeded"; fail=1
    fi
    echo "$n: $err"
    [ -n "$err" ] || { echo "no message for database $n"; fail=1; }
done
exit $fail
