#!/bin/sh
# The sample's report as a document (qvxq report --rtf, no printer: an A4
# page) opens in LibreOffice: the header, the title row and each hit's
# cells side by side, the names in the sorted order of the text export.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"
command -v soffice >/dev/null 2>&1 || command -v libreoffice >/dev/null 2>&1 || { echo "no LibreOffice (bash tools/setup.sh)"; exit 1; }
command -v pdftotext >/dev/null 2>&1 || { echo "no pdftotext (bash tools/setup.sh)"; exit 1; }
lo=$(command -v soffice || command -v libreoffice)
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-report-lo.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$dir/s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
prefs="$src/tests/data/report.golden.prefs.ini"
printf 'and\tName\tethan*\n' >"$dir/rows"
"$bin/qvxq" report "$dir/s/compounds.ini" --prefs "$prefs" --rows "$dir/rows" --rtf "$dir/report.rtf" || exit 1
"$bin/qvxq" report "$dir/s/compounds.ini" --prefs "$prefs" --rows "$dir/rows" | tr -d '\r' | tail -n +2 | cut -f1 >"$dir/names"
grep -q 'paperw11906\\paperh16838' "$dir/report.rtf" || { echo "not an A4 page"; exit 1; }
HOME="$dir" timeout 120 "$lo" --headless --norestore -env:UserInstallation=file://"$dir/profile" \
    --convert-to pdf --outdir "$dir" "$dir/report.rtf" >"$dir/lo.log" 2>&1
[ -s "$dir/report.pdf" ] || { echo "no PDF"; cat "$dir/lo.log"; exit 1; }
pdftotext -layout "$dir/report.pdf" "$dir/report.txt" || exit 1
fail=0
grep -q "^ *Compounds *$" "$dir/report.txt" || { echo "no header"; fail=1; }
grep -F "Name" "$dir/report.txt" | grep -q "Formula.*Weight.*Structure" || { echo "title cells not side by side"; fail=1; }
prev=0
while read -r name; do
    line=$(grep -n -F "$name " "$dir/report.txt" | head -1 | cut -d: -f1)
    [ -n "$line" ] || { echo "missing: $name"; fail=1; continue; }
    [ "$line" -ge "$prev" ] || { echo "out of order: $name"; fail=1; }
    prev=$line
done <"$dir/names"
grep -F "Acetaldehyde" "$dir/report.txt" | grep -q "C2H4O *44.05" || { echo "row cells not side by side"; fail=1; }
[ $fail = 0 ] || cat "$dir/report.txt"
[ $fail = 0 ] && echo OK
exit $fail
