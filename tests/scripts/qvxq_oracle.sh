#!/bin/sh
# Random multi-row searches and random query-language queries through qvxq
# give the brute-force answers, on a generated data set with postings files,
# with compressed postings, and with two indexes served from their direct
# trees; the query command's result files and standard error; and qvxq
# answers on the sample dictionary.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxgen qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-oracle.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

fail=0
check() {  # what expected got
    if ! cmp -s "$2" "$3"; then
        echo "$1: answers differ from brute force"
        diff "$2" "$3" | head -20
        fail=1
    fi
}
# About 3,100 rows in all: NOT chains, groups and numbers over every layout
# of the set (an alternative inside a merged row, signed and unsigned
# decimals, numbers on a text index).
rows=0
for seed in 1 2 3; do
    d="$dir/set$seed"
    "$bin/qvxgen" $seed 400 300 "$d" || exit 1
    rows=$((rows + $(grep -c . "$d/searches.txt")))
    "$bin/qvxq" search "$d/gen.ini" <"$d/searches.txt" >"$d/got.txt"
    check "seed $seed" "$d/expected.txt" "$d/got.txt"
    "$bin/qvxq" query "$d/gen.ini" <"$d/queries.txt" >"$d/queries-got.txt" 2>/dev/null
    check "seed $seed queries" "$d/queries-expected.txt" "$d/queries-got.txt"
done
echo "$rows rows compared with brute force"

# Direct mode: with Update set, an index whose postings files are missing is
# searched through its ".n" tree, and answers the same.
d="$dir/set1"
rm -f "$d/gen.a01" "$d/gen.b01" "$d/gen.a04" "$d/gen.b04"
sed 's/^Update=.*/Update=Yes/' "$d/gen.ini" >"$d/direct.ini"
grep -q '^Update=Yes' "$d/direct.ini" || { echo "no Update key in gen.ini"; exit 1; }
"$bin/qvxq" info "$d/direct.ini" | grep -q "SYN .*direct" || { echo "SYN is not in direct mode"; fail=1; }
"$bin/qvxq" search "$d/direct.ini" <"$d/searches.txt" >"$d/direct.txt"
check "direct mode" "$d/expected.txt" "$d/direct.txt"
"$bin/qvxq" query "$d/direct.ini" <"$d/queries.txt" >"$d/queries-direct.txt" 2>/dev/null
check "direct mode queries" "$d/queries-expected.txt" "$d/queries-direct.txt"

# Compressed searching: the ".d" trees and ".e" postings answer the same.
d="$dir/set2"
sed 's/^\[INIT\]/[INIT]\nSearchCompressed=zlib/' "$d/gen.ini" >"$d/zlib.ini"
"$bin/qvxq" search "$d/zlib.ini" <"$d/searches.txt" >"$d/zlib.txt"
check "compressed searching" "$d/expected.txt" "$d/zlib.txt"
"$bin/qvxq" query "$d/zlib.ini" <"$d/queries.txt" >"$d/queries-zlib.txt" 2>/dev/null
check "compressed queries" "$d/queries-expected.txt" "$d/queries-zlib.txt"

# A failing row: its message number and text, exit code 2.
printf 'and\tName\tBENZOL AND\nand\tName\t"BENZOL" foo\n' >"$d/bad.txt"
out=$("$bin/qvxq" search "$d/gen.ini" <"$d/bad.txt")
rc=$?
[ $rc = 2 ] || { echo "failing row: exit $rc"; fail=1; }
echo "$out" | grep -q '^error 12: ' || { echo "failing row: $out"; fail=1; }

# Queries: the message of an unknown caption and the ignored text on
# standard error, an empty line and a #n not made yet answer none, --bl
# writes one file per answer.
d="$dir/set3"
printf 'FOO = x\nNAME = * junk\n\n#2\r\nnonsense\n' >"$d/few.txt"
"$bin/qvxq" query "$d/gen.ini" --bl "$d" <"$d/few.txt" >"$d/few-out.txt" 2>"$d/few-err.txt" || fail=1
sed 's/^\(hits [0-9]*\).*/\1/; 3s/.*/records/' "$d/few-out.txt" | tr '\n' ' ' >"$d/few-short.txt"
[ "$(cat "$d/few-short.txt")" = "none hits 400 records none none none " ] || { echo "few: $(cat "$d/few-short.txt")"; fail=1; }
grep -qx 'message 21: The query cannot be run: lookup index' "$d/few-err.txt" || { echo "no message 21: $(cat "$d/few-err.txt")"; fail=1; }
grep -qx 'query 2: ignored: junk' "$d/few-err.txt" || { echo "no ignored text: $(cat "$d/few-err.txt")"; fail=1; }
[ -f "$d/PREV0001.BL" ] && [ ! -f "$d/PREV0002.BL" ] || { echo "--bl files: $(ls "$d" | grep BL)"; fail=1; }
[ "$(od -An -tu4 -N4 "$d/PREV0001.BL" | tr -d ' ')" = 400 ] || { echo "PREV0001.BL does not hold 400 bits"; fail=1; }
"$bin/qvxq" query "$dir/none.ini" </dev/null 2>/dev/null
[ $? = 1 ] || { echo "query: a data set that does not open must exit 1"; fail=1; }

# The sample dictionary.
s="$dir/sample"
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
"$bin/qvxq" info "$s/compounds.ini" >"$s/info.txt" || { echo "qvxq info failed"; exit 1; }
cat "$s/info.txt"
grep -q '^records [1-9]' "$s/info.txt" || fail=1
printf 'and\tName\twater\n' | "$bin/qvxq" search "$s/compounds.ini" >"$s/water.txt"
cat "$s/water.txt"
if head -1 "$s/water.txt" | grep -q '^hits 1$'; then
    r=$(sed -n 2p "$s/water.txt")
    "$bin/qvxq" title "$s/compounds.ini" "$r" | grep -qi '^water' || { echo "title of $r is not Water"; fail=1; }
else
    echo "the sample finds no single Water"; fail=1
fi
printf 'and\tName\tmeth*\nor\tName\teth*\nnot\tName\tethane\n' | "$bin/qvxq" search "$s/compounds.ini" \
    | head -1 | grep -q '^hits [1-9]' || { echo "sample: truncated rows find nothing"; fail=1; }
# The first row with text folds as AND (by OR it would be every record),
# NOT gives every record but the row's; a lone molecular-weight range the same.
all=$(sed -n 's/^records //p' "$s/info.txt")
mw=$(printf 'and\tMolecular weight\t100 - 130\n' | "$bin/qvxq" search "$s/compounds.ini" 2>/dev/null | head -1 | cut -d' ' -f2)
[ "${mw:-0}" -gt 0 ] && [ "$mw" -lt "$all" ] || { echo "sample: 100 - 130 finds $mw"; fail=1; }
for c in "and 1 1" "or 1 1" "not $((all - 1)) 1" "and $mw 2" "or $mw 2" "not $((all - mw)) 2"; do
    set -- $c
    if [ "$3" = 1 ]; then row="$1\tName\twater\n"; else row="$1\tMolecular weight\t100 - 130\n"; fi
    printf "${row}and\tName\t \n" | "$bin/qvxq" search "$s/compounds.ini" 2>/dev/null | head -1 | grep -qx "hits $2" \
        || { echo "sample: a first row $c"; fail=1; }
    printf "or\tName\t \n${row}" | "$bin/qvxq" search "$s/compounds.ini" 2>/dev/null | head -1 | grep -qx "hits $2" \
        || { echo "sample: a first row with text after an empty one, $c"; fail=1; }
done
# A NOT in a row over names and synonyms excludes a record by either:
# Benzene is named Benzol too.
benz=$(printf 'and\tName\tbenz*\n' | "$bin/qvxq" search "$s/compounds.ini")
benzene=$(printf 'and\tName\tbenzene\n' | "$bin/qvxq" search "$s/compounds.ini" | sed -n 2p)
printf 'and\tName\tbenz* NOT benzene\n' | "$bin/qvxq" search "$s/compounds.ini" >"$s/not.txt"
grep -qx "$benzene" "$s/not.txt" && { echo "sample: benz* NOT benzene keeps Benzene"; fail=1; }
[ "$(sed -n 1p "$s/not.txt")" = "hits $(( $(echo "$benz" | head -1 | cut -d' ' -f2) - 1 ))" ] \
    || { echo "sample: benz* NOT benzene: $(head -1 "$s/not.txt") of $(echo "$benz" | head -1)"; fail=1; }
printf 'and\tName\tbenz* NOT (benzene OR xyz)\n' | "$bin/qvxq" search "$s/compounds.ini" | cmp -s - "$s/not.txt" \
    || { echo "sample: benz* NOT (benzene OR xyz) differs from benz* NOT benzene"; fail=1; }
# --counts: each row with text, its line, hits and the total after it.
printf 'and\tName\twater\nor\tFormula\t\nor\tName\twater\nnot\tName\twater\n' \
    | "$bin/qvxq" search "$s/compounds.ini" --counts >"$s/counts.txt"
printf 'row 1 1 1\nrow 3 1 1\nrow 4 1 0\nhits 0\n' | cmp -s - "$s/counts.txt" \
    || { echo "sample: --counts"; cat "$s/counts.txt"; fail=1; }
# Rows without text are not searched, whatever their connector.
for rows in 'or\tName\t \nand\tName\twater\n' 'and\tName\twater\nnot\tName\t  \nor\tFormula\t\n'; do
    printf "$rows" | "$bin/qvxq" search "$s/compounds.ini" | cmp -s - "$s/water.txt" \
        || { echo "sample: an empty row changed the answer"; fail=1; }
done
# Queries on the sample: "hits N | records" where there are at most two.
printf '%s\n' 'NAME = benz* AND MW < 100' '#1 OR NAME = methanol' 'NAME = benz* NOT MW < 100' \
    'MF = H2O' 'MF = h2o' 'MP = -182.5' 'MP < 0' 'MP < -5' 'FOO = x' >"$s/q.txt"
"$bin/qvxq" query "$s/compounds.ini" <"$s/q.txt" 2>"$s/q-err.txt" |
    awk '/^hits/ { h = $0; getline r; n = split(r, a, " "); print h (n && n <= 2 ? " | " r : ""); next } { print }' \
        >"$s/q-short.txt"
printf '%s\n' 'hits 1 | 16' 'hits 2 | 16 28' 'hits 4' 'hits 1 | 0' 'hits 0' 'hits 1 | 1' 'hits 82' none none \
    >"$s/q-want.txt"
cmp -s "$s/q-want.txt" "$s/q-short.txt" || { echo "sample queries:"; diff "$s/q-want.txt" "$s/q-short.txt"; fail=1; }
grep -q '^message 21: ' "$s/q-err.txt" || { echo "sample: FOO gives no message 21"; fail=1; }
[ $fail = 0 ] && echo OK
exit $fail
