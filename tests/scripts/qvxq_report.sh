#!/bin/sh
# qvxq report on the sample dictionary: the text export of every record
# sorted by name, a search's hits and a range of them, the printed hit
# list's columns, the printed pages and the document; both builds give the
# bytes of tests/golden (QVX_GOLDEN_WRITE=1 writes them anew; also for
# column widths out of bounds); a row taller
# than the page prints nothing below it; a page without room is refused on
# paper and as a document; numbers sort by value; structure labels,
# charges and bonds keep apart on paper. Bad arguments are refused.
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
[ -n "$QVX_GOLDEN_WRITE" ] && cp "$out/got.txt" "$src/tests/golden/compounds.report.txt"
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

# Sorted on a numeric column the rows go by value, ascending and
# descending (negative melting points too), empty cells first ascending and
# last descending; equal values keep record order; a text column keeps the
# byte order. Each line of the table: the sorted column (2 Weight, 3
# Melting point, 1 Name), the sort code (1 ascending, 3 descending).
sortprefs() {  # sortprefs COLUMN CODE
    w=0; m=0; n=0
    case $1 in 1) n=$2 ;; 2) w=$2 ;; 3) m=$2 ;; esac
    printf '[QVX REPORT2]\r\nField1=Name,Arial,10,2880,0,%s\r\nField2=Weight,Arial,10,1080,512,%s\r\n%s\r\n' \
        "$n" "$w" "Field3=Melting point,Arial,10,1080,0,$m" >"$out/sort.ini"
}
sortprefs 0 0
qvxq report "$ini" --prefs "$out/sort.ini" | tr -d '\r' | tail -n +2 >"$out/records.txt"
for t in "2 1" "2 3" "3 1" "3 3" "1 1" "1 3"; do
    set -- $t
    sortprefs "$1" "$2"
    qvxq report "$ini" --prefs "$out/sort.ini" | tr -d '\r' | tail -n +2 >"$out/sorted.txt"
    [ "$(wc -l <"$out/sorted.txt")" = 196 ] || { echo "sort $t: $(wc -l <"$out/sorted.txt") rows"; fail=1; continue; }
    if [ "$1" = 1 ]; then
        # A text column: the byte order of the names.
        flag=; [ "$2" = 3 ] && flag=-r
        cut -d'|' -f1 "$out/sorted.txt" >"$out/names.got"
        cut -d'|' -f1 "$out/records.txt" | LC_ALL=C sort -s $flag >"$out/names.want"
        cmp -s "$out/names.got" "$out/names.want" || { echo "sort $t: names not in byte order"; fail=1; }
        continue
    fi
    why=$(awk -F'|' -v col="$1" -v asc=$(($2 == 1)) '
        NR == FNR { place[$1] = FNR; next }
        { v = $col; e = v == "" }
        FNR > 1 {
            if (e != pe) { if (asc != (pe && !e)) { print "an empty cell out of place at " $1; exit } }
            else if (!e && v + 0 != pv + 0 && (asc != (v + 0 > pv + 0))) { print pv " before " v; exit }
            else if (v + 0 == pv + 0 && place[$1] < place[pn]) { print "tie " pn " before " $1; exit }
        }
        { pv = v; pe = e; pn = $1 }' "$out/records.txt" "$out/sorted.txt")
    [ -n "$why" ] && { echo "sort $t: $why"; fail=1; }
done
printf 'and\tName\tbenz*\n' >"$out/benz"
sortprefs 2 1
qvxq report "$ini" --prefs "$out/sort.ini" --rows "$out/benz" | tr -d '\r' | sed -n 2p | grep -q '^Benzene|78.11|' ||
    { echo "ascending weight over benz*: Benzene is not first"; fail=1; }

# Structure cells as paper of 96, 300 and 600 dots an inch prints them:
# the labels, charges and bonds of salts, chlorides and water each in a
# place of its own. Fonts measure as the recorder's fixed cells (H high,
# H / 2 wide a character, 0 meaning 16): no two label letters overlap, no
# charge overlaps a label, no bond line enters a letter's cell.
printf '[QVX REPORT2]\r\nField1=Name,Arial,10,2880,0,0\r\nField2=[STRUCTURE],Arial,10,2880,0,0\r\n' >"$out/struc.ini"
for name in "calcium chloride" "calcium carbonate" chlorobenzene chloroform water; do
    printf 'or\tName\t%s\n' "$name"
done >"$out/five"
for dpi in 96 300 600; do
    qvxq report "$ini" --prefs "$out/struc.ini" --rows "$out/five" --pages --dpi $dpi >"$out/struc.pages" ||
        { echo "structures at $dpi: failed"; fail=1; continue; }
    [ "$(grep -c '^structure ' "$out/struc.pages")" = 5 ] || { echo "structures at $dpi: not five"; fail=1; }
    why=$(awk '
        function cell(f) { split(f, p, ":"); h = p[2] + 0; return h > 0 ? h : 16 }
        function meet(a, b) { return L[a] < R[b] && L[b] < R[a] && T[a] < B[b] && T[b] < B[a] }
        $1 == "structure" { n = 0; nl = 0; what = $2 }
        $1 == "paint" && $2 == "text" {
            h = cell($5); k = ++n; L[k] = $3; T[k] = $4; R[k] = $3 + length($6) * int(h / 2); B[k] = $4 + h
            charge[k] = $5 ~ /:t$/; name[k] = $6
            for (j = 1; j < k; j++)
                if ((!charge[k] || !charge[j]) && meet(j, k)) { print what ": " name[j] " and " name[k] " overlap"; exit }
            for (j = 1; j <= nl; j++) if (!charge[k] && enters(j, k)) { print what ": a bond enters " name[k]; exit }
        }
        $1 == "paint" && $2 == "line" { ++nl; X0[nl] = $3; Y0[nl] = $4; X1[nl] = $5; Y1[nl] = $6 }
        function enters(j, k,   t, x, y) {
            for (t = 0; t <= 1; t += 1 / 64) {
                x = X0[j] + t * (X1[j] - X0[j]); y = Y0[j] + t * (Y1[j] - Y0[j])
                if (x > L[k] && x < R[k] && y > T[k] && y < B[k]) return 1
            }
            return 0
        }' "$out/struc.pages")
    [ -n "$why" ] && { echo "structures at $dpi: $why"; fail=1; }
done

# The combined edition: degree signs and optical rotations in report cells
# as the cell's face shows them (0xB0, the word alpha), never the symbol
# font's bytes 0xBF and 0xE1; an empty or blank separator is the bar.
"$build" "$src/tools/sample/combined.qds" "$out/c" >/dev/null || { echo "qvxbuild combined failed"; exit 1; }
cini="$out/c/combined.ini"
cols='Field1=Name,Arial,10,2000,0,0
Field2=Melting point,Arial,10,1800,0,0
Field3=Optical rotation,Arial,10,2000,0,0'
cprefs() { printf '[QVX REPORT2]\r\n%s\r\n%s\r\n' "$cols" "$1" >"$out/c.ini"; }
has_byte() { od -An -tx1 -v "$2" | tr -s ' \n' '\n\n' | grep -qx "$1"; }
cprefs "Separator="
qvxq report "$cini" --prefs "$out/c.ini" >"$out/c.txt" 2>"$out/c.err" || { echo "combined report failed"; fail=1; }
LC_ALL=C grep -q "^Acetic acid|Mp 16.6.|" "$out/c.txt" || { echo "empty separator: no bars"; head -3 "$out/c.txt"; fail=1; }
has_byte b0 "$out/c.txt" || { echo "text export: no degree sign 0xB0"; fail=1; }
grep -q '\[alpha\]20D' "$out/c.txt" || { echo "text export: no alpha spelled out"; fail=1; }
for b in bf e1; do has_byte $b "$out/c.txt" && { echo "text export holds byte 0x$b"; fail=1; }; done
cprefs "Separator=  "
qvxq report "$cini" --prefs "$out/c.ini" | LC_ALL=C grep -q "^Camphor|Mp 179.8.|" || { echo "blank separator: no bars"; fail=1; }
crtf="$out/c.rtf"
[ "$win" = 1 ] && crtf=$(winepath -w "$crtf" 2>/dev/null || echo "$crtf")
qvxq report "$cini" --prefs "$out/c.ini" --rtf "$crtf" >/dev/null || { echo "combined --rtf failed"; fail=1; }
grep -qF "\\'b0" "$out/c.rtf" || { echo "document: no \\'b0"; fail=1; }
for b in bf e1; do
    grep -qiF "\\'$b" "$out/c.rtf" && { echo "document holds \\'$b"; fail=1; }
    has_byte $b "$out/c.rtf" && { echo "document holds byte 0x$b"; fail=1; }
done
qvxq report "$cini" --prefs "$out/c.ini" --pages >"$out/c.pages" || { echo "combined --pages failed"; fail=1; }
grep -q 'cell Mp 16.6\\xB0$' "$out/c.pages" || { echo "pages: no degree sign 0xB0"; fail=1; }
grep -q '\\xBF\|\\xE1' "$out/c.pages" && { echo "pages hold 0xBF or 0xE1"; fail=1; }
[ -s "$out/c.err" ] && { echo "combined messages:"; cat "$out/c.err"; fail=1; }

# Report keys past their bounds: each printed run exits 0 with no sanitizer
# report, and either refuses the page (message 96, nothing drawn) or keeps
# every text on the A4 page (794 x 1123) right of the first cell's edge, on
# no more pages than it has rows.
for key in "Border=-5" "Border=0" "Border=3" "Border=100" "Border=1000" "Border=2147483648" \
           "WordPoints=0" "WordPoints=-5" "WordPoints=10" "WordPoints=1000" "WordPoints=2147483648" \
           "Top=11" "Top=30" "Left=8.5" "Right=8" "Bottom=11" "Left=99999999999" "Top=1.5"; do
    cprefs "$key"
    qvxq report "$cini" --prefs "$out/c.ini" --pages >"$out/k.pages" 2>"$out/k.err"
    rc=$?
    [ $rc = 0 ] || { echo "$key: exit $rc"; fail=1; }
    grep -q "runtime error\|Sanitizer" "$out/k.err" && { echo "$key: sanitizer report"; head -5 "$out/k.err"; fail=1; }
    if grep -q "^message 96:" "$out/k.err"; then
        grep -q "^text" "$out/k.pages" && { echo "$key: refused, yet drawn"; fail=1; }
        continue
    fi
    [ -s "$out/k.err" ] && { echo "$key: messages"; cat "$out/k.err"; fail=1; }
    bad=$(awk '$1 == "origin" { ox = $2; oy = $3 }
               $1 == "page" { pages++ }
               $1 == "text" && ($2 < 0 || $3 < 0 || ox + $2 >= 794 || oy + $3 >= 1123) { print; exit }
               END { if (pages > 14) print pages " pages" }' "$out/k.pages")
    [ -n "$bad" ] && { echo "$key: $bad"; fail=1; }
    grep -q "^text" "$out/k.pages" || { echo "$key: nothing drawn"; fail=1; }
done
for key in "Top=11" "Left=8.5" "Right=8" "Left=99999999999"; do
    cprefs "$key"
    qvxq report "$cini" --prefs "$out/c.ini" --pages 2>&1 >/dev/null | grep -q "^message 96:" ||
        { echo "$key: no room, yet no message 96"; fail=1; }
done
# A document page without room is refused as the printed one is: message
# 96, exit 2 and no file; a page with room is written.
for key in "Top=11" "Top=12" "Top=30" "Left=8.5" "Bottom=11" "Top=1.5"; do
    cprefs "$key"
    rm -f "$out/k.rtf"
    krtf="$out/k.rtf"
    [ "$win" = 1 ] && krtf=$(winepath -w "$krtf" 2>/dev/null || echo "$krtf")
    qvxq report "$cini" --prefs "$out/c.ini" --rtf "$krtf" >/dev/null 2>"$out/k.err"
    rc=$?
    if [ "$key" = "Top=1.5" ]; then
        [ $rc = 0 ] && [ -s "$out/k.rtf" ] && [ ! -s "$out/k.err" ] || { echo "$key: document not written ($rc)"; fail=1; }
        continue
    fi
    [ $rc = 2 ] || { echo "$key --rtf: exit $rc"; fail=1; }
    grep -q "^message 96:" "$out/k.err" || { echo "$key --rtf: no message 96"; cat "$out/k.err"; fail=1; }
    [ -e "$out/k.rtf" ] && { echo "$key --rtf: a file was written"; fail=1; }
done
[ $fail = 0 ] && echo "OK"
exit $fail
