#!/bin/sh
# qvxq layout on the sample dictionary's formatter sections: a record laid
# out over fixed cells, a copy between two points, the hot spots of the
# record view's user controls, and bad arguments.
# Arguments: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"; win="$3"
out="${TMPDIR:-/tmp}/qvx-layout.$$"
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$out" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$out/compounds.ini"
fail=0
got=$(printf '<field=0>Name  </field><data=4,1,6><b>Benzene</b> C<d>6</d>H<d>6</d>\n&alpha;-form</data>\n' |
      "$bin/qvxq" layout "$ini" 96 --copy 50 2 90 17) || { echo "qvxq layout failed"; exit 1; }
# The label takes 6 columns; the block goes on after it, and a word wider
# than the block is cut. Both chunks are read as one text.
want='0.0 text - 0 0 48 16 "Name  "
0.0 text b 48 0 48 16 "Benzen"
0.1 text b 48 16 8 16 "e"
0.1 text - 56 16 16 16 " C"
0.1 text s_ 72 23 6 12 "6"
0.1 text - 78 16 8 16 "H"
0.1 text s_ 86 23 6 12 "6"
0.2 text y 48 35 8 16 "\xE1"
0.2 text - 56 35 40 16 "-form"
copy <b>Benzene</b> C<d>6</d>H<d>6</d>'
if [ "$got" != "$want" ]; then
    echo "layout: got"; echo "$got"; echo "want"; echo "$want"; fail=1
fi
# With the record view's user controls: a link that wraps gets two
# rectangles (the second appended by the split), the icon and the chevron
# one each.
got=$(printf '%s <ht>ABCDE01 link</ht> tail<p><image> </image><p><chev>&chev;&chev;</chev>Name\n' \
      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" | "$bin/qvxq" layout "$ini" 400 --hotspots) ||
    { echo "qvxq layout --hotspots failed"; exit 1; }
want='0.0 text - 0 0 328 16 "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx "
0.0 user 64 328 0 0 0
0.0 text - 328 0 56 16 "ABCDE01"
0.1 text - 0 16 32 16 "link"
0.1 user 65 32 16 0 0
0.1 text - 32 16 40 16 " tail"
1.2 plain 7 0 32 0 0
1.2 user 6 80 40 32 32
1.3 plain 7 0 72 0 0
2.4 user 47 0 88 12 16
2.4 text - 12 88 32 16 "Name"
hotspot 16 1 328 0 400 16
hotspot 2 1 80 40 112 72
hotspot 17 1 0 88 12 104
hotspot 16 1 0 16 32 32'
if [ "$got" != "$want" ]; then
    echo "layout --hotspots: got"; echo "$got"; echo "want"; echo "$want"; fail=1
fi
# The combined sample's blocks with two sub-records, on the screen and on
# paper: each sub-record's title is the first item of its own line, at its
# data column (derivatives 25 cells in, forms 20).
"$bin/qvxbuild" "$src/tools/sample/combined.qds" "$out/c" >/dev/null || { echo "qvxbuild combined failed"; exit 1; }
cini="$out/c/combined.ini"
first_on_line() {  # chunks on stdin; title, x
    "$bin/qvxq" layout "$cini" 600 | awk -v t="$1" -v want="$2" '
        $2 == "text" && !($1 in seen) {
            seen[$1] = 1
            s = substr($0, index($0, "\"") + 1)
            sub(/^(\\xBB)+/, "", s)
            if (index(s, t) == 1) { found = 1; if ($4 != want) bad = $0 }
        }
        END { if (!found) print t ": not the first item of a line"; else if (bad != "") print t ": " bad }'
}
while read -r rec hit x title; do
    got=$("$bin/qvxq" record "$cini" "$rec" | sed -n 's/^chunk\t//p' | sed 's/\\r\\n/ /g' | first_on_line "$title" "$x")
    [ -n "$got" ] && { echo "record $rec on the screen: $got"; fail=1; }
    got=$("$bin/qvxq" print "$cini" --range "$hit" "$hit" --time 0 | sed -n 's/^chunk\t//p' | sed 's/\\r\\n/ /g' |
          first_on_line "$title" "$x")
    [ -n "$got" ] && { echo "record $rec on paper: $got"; fail=1; }
done <<SUBRECORDS
0 1 200 Anhydride
0 1 200 Na salt
3 4 200 Me ester
3 4 200 Na salt
6 7 160 (1R,4R)-form
6 7 160 (1S,4S)-form
SUBRECORDS
for bad in "0" "x" "96 --copy 1 2 3" "96 --cut 1 2 3 4" "96 --hotspots --hotspots" "96 --copy 1 2 3 4 --copy 1 2 3 4"; do
    # shellcheck disable=SC2086
    if echo x | "$bin/qvxq" layout "$ini" $bad >/dev/null 2>&1; then
        echo "layout $bad: accepted"; fail=1
    fi
done
if echo x | "$bin/qvxq" layout "$out/nothing.ini" 96 >/dev/null 2>&1; then
    echo "layout without tables: accepted"; fail=1
fi
exit $fail
