#!/bin/sh
# qvxq export: Export Records' text file and document of the export
# fixture and of the sample, byte for byte as kept in tests/golden (QVX_GOLDEN_WRITE=1 writes
# them anew); the document opens in LibreOffice and its PDF shows every
# label and value in print-mask order, one record a page (structure
# pictures are drawn through GDI: the Windows driver test shows them). On the sample: marked records are exported instead
# of the hits, --current exports the current record of the hit list, the
# hits of rows; a target that cannot be made gives "error 0: Unable to
# create file", exit 2 and no file; the table rows stay between the
# margins whatever "ExportFieldWidth" says, and a page without room is
# refused (message 96) before a file is made.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
command -v soffice >/dev/null 2>&1 || command -v libreoffice >/dev/null 2>&1 || { echo "no LibreOffice (bash tools/setup.sh)"; exit 1; }
command -v pdftotext >/dev/null 2>&1 || { echo "no pdftotext (bash tools/setup.sh)"; exit 1; }
lo=$(command -v soffice || command -v libreoffice)
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-export.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
q() { "$bin/qvxq" "$@"; }
ffs() { tr -cd '\f' <"$1" | wc -c | tr -d ' '; }
"$bin/qvxbuild" "$src/tests/data/exportset.qds" "$dir/e" >/dev/null || { echo "qvxbuild failed"; exit 1; }
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$dir/s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$dir/e/exportset.ini"
sample="$dir/s/compounds.ini"

golden() {  # golden NAME FILE
    if [ -n "$QVX_GOLDEN_WRITE" ]; then cp "$2" "$src/tests/golden/$1"; fi
    cmp -s "$2" "$src/tests/golden/$1" || bad "$1 differs from the golden file"
}
q export "$ini" --text "$dir/all.txt" || bad "text export failed"
golden export_fixture.txt "$dir/all.txt"
q export "$ini" --rtf "$dir/all.rtf" || bad "document export failed"
golden export_fixture.rtf "$dir/all.rtf"

HOME="$dir" timeout 180 "$lo" --headless --norestore -env:UserInstallation=file://"$dir/profile" \
    --convert-to pdf --outdir "$dir" "$dir/all.rtf" >"$dir/lo.log" 2>&1
if [ -s "$dir/all.pdf" ]; then
    for page in 1 2 3; do
        pdftotext -f $page -l $page -layout "$dir/all.pdf" "$dir/p$page.txt" || bad "pdftotext page $page"
    done
    pdftotext -f 4 -l 4 "$dir/all.pdf" "$dir/p4.txt" 2>/dev/null && [ -s "$dir/p4.txt" ] && grep -q '[A-Za-z]' "$dir/p4.txt" \
        && bad "a fourth page with text"
    inorder() {  # inorder PAGE WORD...
        f="$dir/p$1.txt"; shift; prev=0
        for w in "$@"; do
            line=$(grep -n -F -- "$w" "$f" | head -1 | cut -d: -f1)
            [ -n "$line" ] || { bad "$(basename "$f"): missing $w"; return; }
            [ "$line" -ge "$prev" ] || bad "$(basename "$f"): $w out of order"
            prev=$line
        done
    }
    inorder 1 Name Water Synonyms "Dihydrogen monoxide" Oxidane ------ Formula H2O Description \
        "Colourless liquid." Reference "CRC Handbook"
    inorder 2 Name Methane Formula CH4 Description "word000" "word173 end."
    inorder 3 Name Benzene Synonyms Benzol Formula C6H6 Reference "Merck Index"
    grep -q Structure "$dir/p3.txt" && bad "Benzene has no structure"
else
    bad "LibreOffice made no PDF"; cat "$dir/lo.log"
fi

# The sample's 196 records, as text and as a document.
q export "$sample" --text "$dir/sample.txt" || bad "sample text export failed"
golden compounds.export.txt "$dir/sample.txt"
q export "$sample" --rtf "$dir/sample.rtf" || bad "sample document export failed"
golden compounds.export.rtf "$dir/sample.rtf"
# Read back as the print mask lays it out: each field's first line its whole
# label, a blank or more, the value at the data column (further on when the
# label is longer) and not starting with the label again; its later lines at
# the data column; links as their text, in the document too.
out=$(LC_ALL=C awk -v src="$src/tools/sample/compounds.qds" '
    BEGIN {
        while ((getline l < src) > 0) {
            if (l ~ /^\[/) inmask = (l == "[mask print 1 ini]")
            if (!inmask || l !~ /^row / || l ~ /\[(STRUCTURE|SEPARATOR)\]/) continue
            n = split(substr(l, 1, index(l, " : ") - 1), f, " ")
            label[++nl] = substr(l, index(l, " : ") + 3); col[nl] = f[7] + 0
        }
        if (nl < 9) print "FAIL: " nl " labels in the print mask"
    }
    { sub(/\r$/, ""); sub(/^\f/, "") }
    $0 == "" || $0 == "Structure" || $0 ~ /^-+$/ { next }
    /^ / {
        if (!cur || substr($0, 1, col[cur]) ~ /[^ ]/ || substr($0, col[cur] + 1, 1) == " ") {
            print "FAIL: line " NR " not at the data column: " $0
        }
        next
    }
    {
        cur = 0
        for (i = 1; i <= nl; ++i)
            if (substr($0, 1, length(label[i]) + 1) == label[i] " " && length(label[i]) > length(label[cur])) cur = i
        if (!cur) { print "FAIL: line " NR " starts with no whole label: " $0; next }
        at = length(label[cur]) + 1 > col[cur] ? length(label[cur]) + 1 : col[cur]
        value = substr($0, at + 1)
        if (substr($0, length(label[cur]) + 1, at - length(label[cur])) ~ /[^ ]/ || value ~ /^ / || value == "")
            { print "FAIL: line " NR " has its value off the data column: " $0 }
        if (index(value, label[cur]) == 1) { print "FAIL: line " NR " repeats its label: " $0 }
        seen[cur]++
    }
    END {
        for (i = 1; i <= nl; ++i) if (!seen[i]) { print "FAIL: no " label[i] " line" }
    }' "$dir/sample.txt")
[ -z "$out" ] || { echo "$out" | head -20 | LC_ALL=C tr '\200-\377' '?'; fail=1; }
[ "$(LC_ALL=C awk 'END { print NR }' "$dir/sample.txt")" -gt 1000 ] || bad "a short sample export"
LC_ALL=C grep -q 'Mol\. weight (g/mol) 18\.02' "$dir/sample.txt" || bad "Water's weight under its whole label"
for f in "$dir/sample.txt" "$dir/sample.rtf"; do
    LC_ALL=C grep -E -n '#[^ #]{1,7}\([0-9]+\)' "$f" | head -3 | sed "s|^|FAIL: a link code in $(basename "$f"): |"
done | LC_ALL=C tr '\200-\377' '?' | grep . && fail=1

# Marked records go instead of the hits; --current is the hit list's record.
q export "$sample" --marked 115,29,0 --text "$dir/m.txt" || bad "marked export failed"
[ "$(ffs "$dir/m.txt")" = 3 ] || bad "three marked records: $(ffs "$dir/m.txt") form feeds"
head -1 "$dir/m.txt" | grep -q "Water" || bad "marked records in record order"
q export "$sample" --marked 115,29,0 --current 5 --text "$dir/c.txt" || bad "current export failed"
[ "$(ffs "$dir/c.txt")" = 1 ] && head -1 "$dir/c.txt" | grep -q "$(q title "$sample" 5 | cut -c1-8)" \
    || bad "the current record alone"
printf 'and\tName\tmeth*\n' >"$dir/rows"
hits=$(q search "$sample" <"$dir/rows" | head -1 | cut -d' ' -f2)
q export "$sample" --rows "$dir/rows" --text "$dir/r.txt" || bad "rows export failed"
[ "$(ffs "$dir/r.txt")" = "$hits" ] || bad "the hits of the rows: $(ffs "$dir/r.txt") of $hits"
q export "$sample" --rows "$dir/rows" --current 115 --text "$dir/n.txt" 2>/dev/null
[ $? = 1 ] && [ ! -e "$dir/n.txt" ] || bad "a current record that is no hit exports nothing"

out=$(q export "$sample" --text "$dir/no/such/x.txt"); rc=$?
[ $rc = 2 ] && [ "$out" = "error 0: Unable to create file" ] || bad "uncreatable target: $rc $out"
out=$(q export "$sample" --rtf "$dir/no/such/x.rtf"); rc=$?
[ $rc = 2 ] && [ "$out" = "error 0: Unable to create word file" ] || bad "uncreatable document: $rc $out"
[ -e "$dir/no" ] && bad "a failed export made files"
# "ExportFieldWidth" out of its bounds: every table row of the document
# (its last cell edge, \cellx from the left margin) stays between the
# margins, each cell wider than nothing.
for w in -5000 0 1 99999; do
    printf '[QVX - TextSearchPrefs]\r\nExportFieldWidth=%s\r\n' "$w" >"$dir/w.ini"
    q export "$sample" --marked 0,115 --prefs "$dir/w.ini" --rtf "$dir/w.rtf" || { bad "width $w: export failed"; continue; }
    why=$(tr '\\' '\n' <"$dir/w.rtf" | awk '
        /^paperw[0-9]/ { paper = substr($0, 7) + 0 }
        /^margl[0-9]/ { room -= substr($0, 6) + 0 }
        /^margr[0-9]/ { room -= substr($0, 6) + 0 }
        /^trowd/ { rows++; last = 0 }
        /^cellx[0-9]/ { x = substr($0, 6) + 0; if (x <= last) { print "a cell of no width at " x; exit }
                        last = x; if (x > paper + room) { print "a cell edge at " x " past " paper + room; exit } }
        END { if (!rows) print "no table rows" }')
    [ -n "$why" ] && bad "width $w: $why"
done
# A page without room: message 96, exit 2 and no file.
printf '[QVX - TextSearchPrefs]\r\nTop=12\r\n' >"$dir/t.ini"
q export "$sample" --marked 0 --prefs "$dir/t.ini" --rtf "$dir/t.rtf" >/dev/null 2>"$dir/t.err"; rc=$?
[ $rc = 2 ] && grep -q "^message 96:" "$dir/t.err" && [ ! -e "$dir/t.rtf" ] || bad "a page without room: $rc $(cat "$dir/t.err")"
[ $fail = 0 ] && echo OK
exit $fail
