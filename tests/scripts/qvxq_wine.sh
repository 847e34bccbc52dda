#!/bin/sh
# The Windows qvxq.exe under Wine answers the same as the native qvxq on the
# same generated data set: searches, and query-language queries (plain and
# compressed, as brute force answers them, with the same result files).
# Runs in the win32 build only; the native tools come from build/native or
# build/native-asan beside it.
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
[ "$3" = 1 ] || exit 77
[ -f "$bin/qvxq.exe" ] || { echo "no qvxq.exe"; exit 77; }
native=
for b in native native-asan; do
    n="$bin/../../$b/bin"
    [ -x "$n/qvxq" ] && [ -x "$n/qvxgen" ] && { native=$(cd "$n" && pwd); break; }
done
[ -n "$native" ] || { echo "no native qvxq and qvxgen beside this build"; exit 77; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-wine.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$native/qvxgen" 7 300 150 "$dir" || exit 1
cd "$dir" || exit 1
"$native/qvxq" search "$dir/gen.ini" <searches.txt >native.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" search "$dir/gen.ini" <searches.txt | tr -d '\r' >wine.txt
"$native/qvxq" info "$dir/gen.ini" >native-info.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" info "$dir/gen.ini" | tr -d '\r' >wine-info.txt
fail=0
cmp -s native.txt expected.txt || { echo "native qvxq differs from brute force"; fail=1; }
cmp -s native.txt wine.txt || { echo "qvxq.exe differs from native qvxq"; diff native.txt wine.txt | head -20; fail=1; }
cmp -s native-info.txt wine-info.txt || { echo "info differs"; diff native-info.txt wine-info.txt; fail=1; }
sed 's/^\[INIT\]/[INIT]\nSearchCompressed=zlib/' gen.ini >zlib.ini
mkdir -p bl-native bl-wine
"$native/qvxq" query "$dir/gen.ini" --bl "$dir/bl-native" <queries.txt >/dev/null 2>&1
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/gen.ini" --bl "$dir/bl-wine" <queries.txt 2>/dev/null \
    | tr -d '\r' >wine-queries.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/zlib.ini" <queries.txt 2>/dev/null | tr -d '\r' >wine-zlib.txt
for f in wine-queries.txt wine-zlib.txt; do
    cmp -s queries-expected.txt $f || { echo "qvxq.exe queries ($f) differ from brute force"; diff queries-expected.txt $f | head -20; fail=1; }
done
[ -f bl-wine/PREV0001.BL ] || { echo "qvxq.exe wrote no result files"; fail=1; }
diff -r bl-native bl-wine >/dev/null || { echo "the result files of qvxq.exe differ"; fail=1; }
[ $fail = 0 ] && echo "OK: $(grep -c '^hits' wine.txt) searches, $(grep -c '^hits' wine-queries.txt) query answers"
exit $fail
