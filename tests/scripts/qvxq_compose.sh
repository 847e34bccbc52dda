#!/bin/sh
# Every record of both samples through qvxq record and qvxq text gives the
# answers kept in tests/golden (the dictionary with its field-per-line
# display mask 3, the combined edition with its standard display), and the
# failures of a damaged store come back as messages.
# Run with QVX_GOLDEN_WRITE=1 to write the golden files from this build.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-compose.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
golden="$src/tests/golden"

# All answers of one sample for one command: "record N" and the answer.
answers() {  # command ini mask-args
    n=$("$bin/qvxq" info "$2" | sed -n 's/^records //p')
    r=0
    while [ "$r" -lt "$n" ]; do
        echo "record $r"
        # shellcheck disable=SC2086
        "$bin/qvxq" "$1" "$2" "$r" $3 || echo "exit $?"
        r=$((r + 1))
    done
}

fail=0
for s in compounds combined; do
    "$bin/qvxbuild" "$src/tools/sample/$s.qds" "$dir/$s" >/dev/null || { echo "qvxbuild $s failed"; exit 1; }
done
# The four walks run side by side.
answers record "$dir/compounds/compounds.ini" "--mask 3" >"$dir/compounds.record.txt" &
answers text "$dir/compounds/compounds.ini" "--mask 3" >"$dir/compounds.text.txt" &
answers record "$dir/combined/combined.ini" "" >"$dir/combined.record.txt" &
answers text "$dir/combined/combined.ini" "" >"$dir/combined.text.txt" &
wait
# Answer file NAME.txt against its golden file (or written as it).
check() {  # name what
    if [ "${QVX_GOLDEN_WRITE:-}" = 1 ]; then
        cp "$dir/$1.txt" "$golden/$1.txt"
    elif ! cmp -s "$golden/$1.txt" "$dir/$1.txt"; then
        echo "$2 differs from $golden/$1.txt"
        diff "$golden/$1.txt" "$dir/$1.txt" | head -20
        fail=1
    fi
}
for f in compounds.record compounds.text combined.record combined.text; do
    check $f "qvxq ${f#*.} on ${f%.*}"
done

# Records after a search: its terms highlighted (golden *.rows.txt).
printf 'and\tName\twater OR "acetic acid"\nor\tFormula\tCH4\n' >"$dir/compounds.rows"
printf 'and\tName\tethanoic OR anhydride OR benzoic\n' >"$dir/combined.rows"
for s in compounds combined; do
    mask=""
    [ $s = compounds ] && mask="--mask 3"
    for r in 0 1 2 3 4 5; do
        echo "record $r"
        # shellcheck disable=SC2086
        "$bin/qvxq" record "$dir/$s/$s.ini" "$r" $mask --rows "$dir/$s.rows" || echo "exit $?"
    done >"$dir/$s.rows.txt"
    check $s.rows "qvxq record --rows on $s"
done
printf 'and\tName\t(((\n' >"$dir/bad.rows"

# The dictionary's Book mask: the fields run together, the crystal forms
# (group fields) of caffeine and paracetamol item by item.
for r in 0 115 123; do
    echo "record $r"
    "$bin/qvxq" record "$dir/compounds/compounds.ini" "$r" --mask 1 || echo "exit $?"
done >"$dir/compounds.book.txt"
check compounds.book "qvxq record --mask 1 on compounds"

# The generics lists of the combined sample's blocks (its folder as DIR/).
answers generics "$dir/combined/combined.ini" "" | sed 's|	[^	]*/combined/\([0-9]*\.PDF\)$|	DIR/\1|' >"$dir/combined.generics.txt"
check combined.generics "qvxq generics on combined"

# A damaged store and bad arguments.
c="$dir/combined"
expect() {  # what exit-code output-pattern command...
    what=$1 code=$2 pattern=$3
    shift 3
    out=$("$@" 2>&1)
    rc=$?
    [ "$rc" = "$code" ] || { echo "$what: exit $rc, not $code"; fail=1; }
    echo "$out" | grep -q -- "$pattern" || { echo "$what: $out"; fail=1; }
}
expect "record past the end" 2 '^error 182: ' "$bin/qvxq" record "$c/combined.ini" 99
expect "bad record number" 1 'no record x' "$bin/qvxq" record "$c/combined.ini" x
expect "bad mask" 1 'mask' "$bin/qvxq" text "$c/combined.ini" 0 --mask 12
expect "failing row" 2 '^error 4: ' "$bin/qvxq" record "$c/combined.ini" 0 --rows "$dir/bad.rows"
expect "no rows file" 1 'rows file' "$bin/qvxq" record "$c/combined.ini" 0 --rows "$dir/none.rows"
# The offset of record 2 past the data file.
printf '\377\377\377\177' | dd of="$c/combined.cdx" bs=1 seek=8 conv=notrunc 2>/dev/null
expect "offset past the file" 2 '^error 182: ' "$bin/qvxq" record "$c/combined.ini" 0
[ $fail = 0 ] && echo OK
exit $fail
