#!/bin/sh
# qvxq report on the sample dictionary: the text export of every record
# sorted by name, a search's hits and a range of them, the printed hit
# list's columns, the printed pages and the document; both builds give the
# bytes of tests/golden (also for column widths out of bounds); a row taller
# than the page prints nothing below it. Bad arguments are refused.
# Args: bin folder, source folder, 1 for the Windows build.
bin="$1"; src="$2"; win="$3"
. "$src/tests/scripts/lib/sample_qvxq.sh"
out=$(mktemp -d "${TMPDIR:-/tmp}/qvx-report.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
"$build" "$src/tools/sample/compounds.qds" "$out/s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$out/s/compounds.ini"
prefs="$src/tests/data/report.golden.prefs.ini"
printf 'and\tName\tethan*\n' >"$out/rows"
# Widths out of bounds (0, negative, huge) and a description in a column
# a pixel wide: a row taller than the page.
printf '[QVX REPORT2]\r\nField1=Name,Arial,10,0,0,1\r\nField2=Formula,Arial,10,-500,0,0\r\n%s%s%s' \
    'Field3=Description,Arial,10,21,0,0\r\n' 'Field4=Weight,Arial,10,4294967295,512,0\r\n' \
    'Left=0\r\nRight=0\r\nTop=0\r\nBottom=0\r\n' | sed 's/\\r\\n/\r\n/g' >"$out/bounds.ini"
fail=0
# Every answer, its CR bytes shown as "<CR>", in the golden file's sections.
{
    echo "== all records, sorted"
    qvxq report "$ini" --prefs "$prefs" | sed 's/\r/<CR>/g'
    echo "== a search, hits 2 to 4"
    qvxq report "$ini" --prefs "$prefs" --rows "$out/rows" --hits 2 4 | sed 's/\r/<CR>/g'
    echo "== the printed hit list"
    qvxq report "$ini" --prefs "$prefs" --rows "$out/rows" --hitlist | sed 's/\r/<CR>/g'
    echo "== pages of a search"
    qvxq report "$ini" --prefs "$prefs" --rows "$out/rows" --pages
    echo "== widths bounded, a row taller than the page"
    qvxq report "$ini" --prefs "$out/bounds.ini" --rows "$out/rows" --hits 1 1 --pages
} >"$out/got.txt" 2>"$out/err.txt"
# Nothing below the page: the A4 device's page (1122 pixels less 15) ends
# at 1107, and its text lines are 13 pixels high; the cut row is marked.
tall=$(sed -n '/^== widths bounded/,$p' "$out/got.txt")
printf '%s\n' "$tall" | awk '$1 == "text" && $3 + 13 > 1107 { print "below the page: " $0; bad = 1 } END { exit bad }' ||
    fail=1
printf '%s\n' "$tall" | grep -q ' cell \[\.\.\.\]$' || { echo "no cut mark on the tall row"; fail=1; }
if ! cmp -s "$out/got.txt" "$src/tests/golden/compounds.report.txt"; then
    echo "qvxq report differs from tests/golden/compounds.report.txt:"
    diff "$src/tests/golden/compounds.report.txt" "$out/got.txt" | head -30
    fail=1
fi
[ -s "$out/err.txt" ] && { echo "messages:"; cat "$out/err.txt"; fail=1; }
rtf="$out/r.rtf"
[ "$win" = 1 ] && rtf=$(winepath -w "$rtf" 2>/dev/null || echo "$rtf")
qvxq report "$ini" --prefs "$prefs" --rows "$out/rows" --rtf "$rtf" >"$out/rtf-out.txt" || { echo "--rtf failed"; fail=1; }
[ -s "$out/rtf-out.txt" ] && { echo "--rtf wrote to standard output"; fail=1; }
for want in '\trhdr' 'Weight}' 'Acetaldehyde' 'C2H4O' '\paperw11906' '\qr'; do
    grep -qF "$want" "$out/r.rtf" 2>/dev/null || { echo "the document lacks $want"; fail=1; }
done
for a in "--hits 1" "--bogus" "--rows" "--hits x 2"; do
    # shellcheck disable=SC2086
    qvxq report "$ini" $a </dev/null >/dev/null 2>&1 && { echo "taken: $a"; fail=1; }
done
[ $fail = 0 ] && echo "OK"
exit $fail
