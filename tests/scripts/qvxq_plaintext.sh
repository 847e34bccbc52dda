#!/bin/sh
# The dictionary sample built with SGML off: qvxq record and qvxq text give
# the plain-text view's lines, which hold every field value of each record
# (the sample's own text, as qvxq record escapes it), with the structure's
# diagram line; qvxq.exe gives the same bytes under Wine.
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
win="${3:-0}"
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-plain.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
if [ "$win" = 1 ]; then
    native=
    for b in native native-asan; do
        n="$bin/../../$b/bin"
        [ -x "$n/qvxq" ] && [ -x "$n/qvxbuild" ] && { native=$(cd "$n" && pwd); break; }
    done
    [ -n "$native" ] || { echo "no native qvxq and qvxbuild beside this build"; exit 1; }
    [ -f "$bin/qvxq.exe" ] || { echo "no qvxq.exe in $bin"; exit 1; }
    export QVX_WINEPREFIX="${QVX_WINEPREFIX:-$(cd "$bin/.." && pwd)/wineprefix}"
else
    native="$bin"
fi
sed 's/^sgml = yes/sgml = no/' "$src/tools/sample/compounds.qds" >"$dir/plain.qds"
"$native/qvxbuild" "$dir/plain.qds" "$dir/plain" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini=$(ls "$dir"/plain/*.ini | head -1)
n=$("$native/qvxq" info "$ini" | sed -n 's/^records //p')
[ "${n:-0}" -gt 0 ] || { echo "no records"; exit 1; }
fail=0

if [ "$win" = 1 ]; then
    for r in 0 1 57 195; do
        for c in record text; do
            "$native/qvxq" $c "$ini" "$r" --mask 3 >"$dir/native.txt" 2>&1
            "$src/cmake/wine-run.sh" "$bin/qvxq.exe" $c "$ini" "$r" --mask 3 >"$dir/wine.txt" 2>&1
            cmp -s "$dir/native.txt" "$dir/wine.txt" ||
                { echo "qvxq.exe $c $r differs"; diff "$dir/native.txt" "$dir/wine.txt" | head -5; fail=1; }
        done
    done
    [ $fail = 0 ] && echo "OK: qvxq.exe gives the plain lines of qvxq"
    exit $fail
fi

# The field values of record R (0-based) in the description: its upper-case
# keys up to the next section.
values() {
    awk -v want="$1" '
        /^\[/ { if ($0 == "[record]") rec++; inrec = ($0 == "[record]"); next }
        inrec && rec - 1 == want && /^[A-Z][A-Z0-9]* = / { sub(/^[A-Z][A-Z0-9]* = /, ""); print }
    ' "$dir/plain.qds"
}
r=0
checked=0
while [ "$r" -lt "$n" ]; do
    "$native/qvxq" record "$ini" "$r" --mask 3 >"$dir/record.txt" || { echo "record $r: exit $?"; fail=1; }
    "$native/qvxq" text "$ini" "$r" --mask 3 >"$dir/text.txt" || { echo "text $r: exit $?"; fail=1; }
    grep -q '^line	.*: ' "$dir/record.txt" || { echo "record $r: no field lines"; fail=1; }
    values "$r" >"$dir/values.txt"
    while IFS= read -r v; do
        grep -qF -- "$v" "$dir/record.txt" || { echo "record $r lacks: $v"; fail=1; }
        checked=$((checked + 1))
    done <"$dir/values.txt"
    # qvxq text: the same lines, unescaped, the diagram named.
    sed -n 's/^line	//p' "$dir/record.txt" | grep -v '\\' | while IFS= read -r l; do
        [ -z "$l" ] || grep -qF -- "$l" "$dir/text.txt" || { echo "text $r lacks: $l"; exit 1; }
    done || fail=1
    if grep -q '^diagram' "$dir/record.txt"; then
        s=$(sed -n 's/^diagram	[0-9]*	//p' "$dir/record.txt" | head -1)
        grep -q "^\[structure $s\]" "$dir/text.txt" || { echo "text $r: no diagram line"; fail=1; }
    fi
    r=$((r + 7))
done
[ "$checked" -gt 0 ] || { echo "no field values checked"; fail=1; }
[ $fail = 0 ] && echo "OK: $checked field values in the plain lines"
exit $fail
