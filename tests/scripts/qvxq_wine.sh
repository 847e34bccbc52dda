#!/bin/sh
# The Windows qvxq.exe under Wine answers byte for byte the same as the
# native qvxq on the same generated data set: searches, and query-language
# queries (plain and compressed, as brute force answers them, with the same
# result files); and it reads a Huffman-coded set with the model beside it
# (or named by -m) from another folder; and it composes the records of both
# samples to the bytes of tests/golden (every combined-edition record, every
# seventh of the dictionary; records after a search of rows, and the
# generics lists; the plain print path's pages). The native tools come from
# build/native or build/native-asan beside this build.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/qvxq.exe" ] || { echo "no qvxq.exe in $bin"; exit 1; }
native=
for b in native native-asan; do
    n="$bin/../../$b/bin"
    [ -x "$n/qvxq" ] && [ -x "$n/qvxgen" ] && [ -x "$n/qvxbuild" ] && { native=$(cd "$n" && pwd); break; }
done
[ -n "$native" ] || { echo "no native qvxq, qvxgen and qvxbuild beside this build (build native or native-asan first)"; exit 1; }
export QVX_WINEPREFIX="${QVX_WINEPREFIX:-$(cd "$bin/.." && pwd)/wineprefix}"
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-wine.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$native/qvxgen" 7 300 150 "$dir" || exit 1
cd "$dir" || exit 1
"$native/qvxq" search "$dir/gen.ini" <searches.txt >native.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" search "$dir/gen.ini" <searches.txt >wine.txt
"$native/qvxq" info "$dir/gen.ini" >native-info.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" info "$dir/gen.ini" >wine-info.txt
fail=0
cmp -s native.txt expected.txt || { echo "native qvxq differs from brute force"; fail=1; }
cmp -s native.txt wine.txt || { echo "qvxq.exe differs from native qvxq"; cmp native.txt wine.txt; fail=1; }
cmp -s native-info.txt wine-info.txt || { echo "info differs"; cmp native-info.txt wine-info.txt; fail=1; }
sed 's/^\[INIT\]/[INIT]\nSearchCompressed=zlib/' gen.ini >zlib.ini
mkdir -p bl-native bl-wine
"$native/qvxq" query "$dir/gen.ini" --bl "$dir/bl-native" <queries.txt >/dev/null 2>&1
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/gen.ini" --bl "$dir/bl-wine" <queries.txt 2>/dev/null >wine-queries.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/zlib.ini" <queries.txt 2>/dev/null >wine-zlib.txt
for f in wine-queries.txt wine-zlib.txt; do
    cmp -s queries-expected.txt $f || { echo "qvxq.exe queries ($f) differ from brute force"; diff queries-expected.txt $f | head -20; fail=1; }
done
[ -f bl-wine/PREV0001.BL ] || { echo "qvxq.exe wrote no result files"; fail=1; }
diff -r bl-native bl-wine >/dev/null || { echo "the result files of qvxq.exe differ"; fail=1; }
# Records composed: the answers of tests/golden for the records asked.
for s in compounds:7:"--mask 3" combined:1:""; do
    name=${s%%:*}
    rest=${s#*:}
    step=${rest%%:*}
    mask=${rest#*:}
    "$native/qvxbuild" "$src/tools/sample/$name.qds" "$dir/$name" >/dev/null || { echo "qvxbuild $name failed"; exit 1; }
    for c in record text; do
        n=$("$native/qvxq" info "$dir/$name/$name.ini" | sed -n 's/^records //p')
        : >"$name.$c.wine"
        : >"$name.$c.want"
        r=0
        while [ "$r" -lt "$n" ]; do
            echo "record $r" >>"$name.$c.wine"
            # shellcheck disable=SC2086
            "$src/cmake/wine-run.sh" "$bin/qvxq.exe" "$c" "$dir/$name/$name.ini" "$r" $mask >>"$name.$c.wine" || echo "exit $?" >>"$name.$c.wine"
            awk -v r="$r" '$0 == "record " r { on = 1; print; next } /^record [0-9]+$/ { on = 0 } on' \
                "$src/tests/golden/$name.$c.txt" >>"$name.$c.want"
            r=$((r + step))
        done
        cmp -s "$name.$c.want" "$name.$c.wine" || {
            echo "qvxq.exe $c differs on $name"; diff "$name.$c.want" "$name.$c.wine" | head -20; fail=1; }
    done
done

# Records after a search, their terms highlighted, and the combined
# sample's generics lists: the answers of tests/golden.
printf 'and\tName\twater OR "acetic acid"\nor\tFormula\tCH4\n' >compounds.rows
printf 'and\tName\tethanoic OR anhydride OR benzoic\n' >combined.rows
for name in compounds combined; do
    mask=""
    [ $name = compounds ] && mask="--mask 3"
    for r in 0 1 2 3 4 5; do
        echo "record $r"
        # shellcheck disable=SC2086
        "$src/cmake/wine-run.sh" "$bin/qvxq.exe" record "$dir/$name/$name.ini" "$r" $mask --rows "$dir/$name.rows" || echo "exit $?"
    done >"$name.rows.wine"
    cmp -s "$src/tests/golden/$name.rows.txt" "$name.rows.wine" || {
        echo "qvxq.exe record --rows differs on $name"; diff "$src/tests/golden/$name.rows.txt" "$name.rows.wine" | head -20; fail=1; }
done
for r in 0 3 9; do
    echo "record $r"
    "$src/cmake/wine-run.sh" "$bin/qvxq.exe" generics "$dir/combined/combined.ini" "$r" || echo "exit $?"
done | sed 's|	[^	]*[/\\]combined[/\\]\([0-9]*\.PDF\)$|	DIR/\1|' >generics.wine
awk '$0 == "record 0" || $0 == "record 3" || $0 == "record 9" { on = 1; print; next } /^record [0-9]+$/ { on = 0 } on' \
    "$src/tests/golden/combined.generics.txt" >generics.want
cmp -s generics.want generics.wine || { echo "qvxq.exe generics differs"; diff generics.want generics.wine | head -20; fail=1; }

# The plain print path's pages: the bytes of tests/golden.
{
    "$src/cmake/wine-run.sh" "$bin/qvxq.exe" print "$dir/compounds/compounds.ini" --mask 3 --range 1 3 --plain 60 30
    "$src/cmake/wine-run.sh" "$bin/qvxq.exe" print "$dir/compounds/compounds.ini" --mask 3 --range 1 3 --plain 60 8 --continuous
} >plain.wine 2>&1
cmp -s "$src/tests/golden/compounds.plain.txt" plain.wine || {
    echo "qvxq.exe print --plain differs"; diff "$src/tests/golden/compounds.plain.txt" plain.wine | head -20; fail=1; }

# A Huffman-coded set: the model beside qvxq.exe, or named with -m; the
# current folder holds none.
mkdir "$dir/huff" "$dir/tool" "$dir/elsewhere"
{
    printf '[dataset]\nbase = h\ntype = wyl-talvo\ncompress = huff\ntitle = NAME\nindexes = yes\n'
    printf '[index NAME]\nsizes = 60 1 1\ntype = B\n'
    for n in Benzene Toluene Xylene; do printf '[record]\nNAME = %s\n' $n; done
} >"$dir/h.qds"
"$native/qvxbuild" "$dir/h.qds" "$dir/huff" >/dev/null || { echo "qvxbuild failed"; exit 1; }
cp "$bin/qvxq.exe" "$dir/huff/comptext.dat" "$dir/tool/"
cd "$dir/elsewhere" || exit 1
"$src/cmake/wine-run.sh" "$dir/tool/qvxq.exe" title "$dir/huff/h.ini" 1 >beside.txt 2>beside.err
[ "$(cat beside.txt)" = Toluene ] || { echo "model beside qvxq.exe: '$(cat beside.txt)' $(cat beside.err)"; fail=1; }
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" -m "$dir/huff" title "$dir/huff/h.ini" 2 >named.txt 2>named.err
[ "$(cat named.txt)" = Xylene ] || { echo "model named with -m: '$(cat named.txt)' $(cat named.err)"; fail=1; }
[ $fail = 0 ] && echo "OK: $(grep -c '^hits' "$dir/wine.txt") searches, $(grep -c '^hits' "$dir/wine-queries.txt") query answers, $(cat "$dir/compounds.record.wine" "$dir/combined.record.wine" | grep -c '^record') records composed, the Huffman set read"
exit $fail
