#!/bin/sh
# Random query-language queries through `qvxq query` give the brute-force
# answers on generated data sets: plain postings, compressed postings and
# two indexes served from their direct trees; the result files of --bl; the
# messages and ignored text on standard error; and the answers on the
# sample dictionary.
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
[ "$3" = 1 ] && exit 77
for t in qvxq qvxgen qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t"; exit 77; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-query.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

fail=0
check() {  # name expected got
    if ! cmp -s "$2" "$3"; then
        echo "$1: answers differ from brute force"
        diff "$2" "$3" | head -20
        fail=1
    fi
}
for seed in 1 2 3; do
    d="$dir/set$seed"
    "$bin/qvxgen" $seed 400 250 "$d" >/dev/null || exit 1
    "$bin/qvxq" query "$d/gen.ini" <"$d/queries.txt" >"$d/got.txt" 2>"$d/err.txt"
    check "seed $seed" "$d/queries-expected.txt" "$d/got.txt"
done

# Compressed searching: the ".d" trees and ".e" postings answer the same.
d="$dir/set2"
sed 's/^\[INIT\]/[INIT]\nSearchCompressed=zlib/' "$d/gen.ini" >"$d/zlib.ini"
"$bin/qvxq" query "$d/zlib.ini" <"$d/queries.txt" >"$d/zlib.txt" 2>/dev/null
check "compressed" "$d/queries-expected.txt" "$d/zlib.txt"

# Direct trees: SYN and WT without postings files.
d="$dir/set1"
rm -f "$d/gen.a01" "$d/gen.b01" "$d/gen.a04" "$d/gen.b04"
sed 's/^Update=.*/Update=Yes/' "$d/gen.ini" >"$d/direct.ini"
"$bin/qvxq" info "$d/direct.ini" | grep -q "WT .*direct" || { echo "WT is not in direct mode"; fail=1; }
"$bin/qvxq" query "$d/direct.ini" <"$d/queries.txt" >"$d/direct.txt" 2>/dev/null
check "direct trees" "$d/queries-expected.txt" "$d/direct.txt"

# Standard error: the message of each unknown caption, the ignored text.
d="$dir/set3"
printf 'FOO = x\nNAME = * junk\n\n#2\r\nnonsense\n' >"$d/few.txt"
"$bin/qvxq" query "$d/gen.ini" --bl "$d" <"$d/few.txt" >"$d/few-out.txt" 2>"$d/few-err.txt" || fail=1
printf 'none\nhits 400\n' >"$d/few-want.txt"
head -2 "$d/few-out.txt" | sed 's/^\(hits [0-9]*\).*/\1/' | cmp -s - "$d/few-want.txt" || { echo "few: $(cat "$d/few-out.txt" | cut -c1-40)"; fail=1; }
[ "$(sed -n 4p "$d/few-out.txt")" = none ] || { echo "an empty line must answer none"; fail=1; }
[ "$(sed -n 5p "$d/few-out.txt")" = none ] || { echo "#2 after one answer must be none"; fail=1; }
grep -qx 'message 21: The query cannot be run: lookup index' "$d/few-err.txt" || { echo "no message 21: $(cat "$d/few-err.txt")"; fail=1; }
grep -qx 'query 2: ignored: junk' "$d/few-err.txt" || { echo "no ignored text: $(cat "$d/few-err.txt")"; fail=1; }
# --bl: one file per answer, PREV0001.BL for the first.
[ -f "$d/PREV0001.BL" ] && [ ! -f "$d/PREV0002.BL" ] || { echo "--bl files: $(ls "$d" | grep BL)"; fail=1; }
[ "$(od -An -tu4 -N4 "$d/PREV0001.BL" | tr -d ' ')" = 400 ] || { echo "PREV0001.BL does not hold 400 bits"; fail=1; }
"$bin/qvxq" query "$dir/none.ini" </dev/null 2>/dev/null
[ $? = 1 ] || { echo "a data set that does not open must exit 1"; fail=1; }

# The sample dictionary.
s="$dir/sample"
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
printf '%s\n' 'NAME = benz* AND MW < 100' '#1 OR NAME = methanol' 'NAME = benz* NOT MW < 100' \
    'MF = H2O' 'MF = h2o' 'MP = -182.5' 'MP < 0' 'MP < -5' 'FOO = x' >"$s/q.txt"
"$bin/qvxq" query "$s/compounds.ini" <"$s/q.txt" >"$s/out.txt" 2>"$s/err.txt"
awk '/^hits/ { h = $0; getline r; n = split(r, a, " "); print h (n && n <= 2 ? " | " r : ""); next } { print }' \
    "$s/out.txt" >"$s/short.txt"
cat >"$s/want.txt" <<'WANT'
hits 1 | 16
hits 2 | 16 28
hits 4
hits 1 | 0
hits 0
hits 1 | 1
hits 82
none
none
WANT
cmp -s "$s/want.txt" "$s/short.txt" || { echo "sample:"; diff "$s/want.txt" "$s/short.txt"; fail=1; }
grep -q '^message 21: ' "$s/err.txt" || { echo "sample: FOO gives no message 21"; fail=1; }
[ $fail = 0 ] && echo OK
exit $fail
