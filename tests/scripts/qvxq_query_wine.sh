#!/bin/sh
# The Windows qvxq.exe under Wine answers generated query-language queries
# as brute force does, plain and compressed, and writes the same result
# files as the native qvxq. Runs in the win32 build only; the native tools
# come from build/native or build/native-asan beside it.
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
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-query-wine.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$native/qvxgen" 11 300 150 "$dir" >/dev/null || exit 1
cd "$dir" || exit 1
sed 's/^\[INIT\]/[INIT]\nSearchCompressed=zlib/' gen.ini >zlib.ini
mkdir -p bl-native bl-wine
fail=0
"$native/qvxq" query "$dir/gen.ini" --bl "$dir/bl-native" <queries.txt >native.txt 2>/dev/null
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/gen.ini" --bl "$dir/bl-wine" <queries.txt 2>/dev/null \
    | tr -d '\r' >wine.txt
"$src/cmake/wine-run.sh" "$bin/qvxq.exe" query "$dir/zlib.ini" <queries.txt 2>/dev/null | tr -d '\r' >wine-zlib.txt
cmp -s native.txt queries-expected.txt || { echo "native qvxq differs from brute force"; fail=1; }
for f in wine.txt wine-zlib.txt; do
    cmp -s queries-expected.txt $f || { echo "qvxq.exe ($f) differs from brute force"; diff queries-expected.txt $f | head -20; fail=1; }
done
diff -r bl-native bl-wine >/dev/null || { echo "the result files differ"; fail=1; }
[ -f bl-wine/PREV0001.BL ] || { echo "qvxq.exe wrote no result files"; fail=1; }
[ $fail = 0 ] && echo "OK: $(grep -c '^hits' wine.txt) answers"
exit $fail
