#!/bin/sh
# qvxq layout on the sample dictionary's formatter sections: a record laid
# out over fixed cells, a copy between two points, and bad arguments.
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
for bad in "0" "x" "96 --copy 1 2 3" "96 --cut 1 2 3 4"; do
    # shellcheck disable=SC2086
    if echo x | "$bin/qvxq" layout "$ini" $bad >/dev/null 2>&1; then
        echo "layout $bad: accepted"; fail=1
    fi
done
if echo x | "$bin/qvxq" layout "$out/nothing.ini" 96 >/dev/null 2>&1; then
    echo "layout without tables: accepted"; fail=1
fi
exit $fail
