#!/bin/sh
# The document writer's small report opens in LibreOffice and its PDF holds
# the cells in order. Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
command -v soffice >/dev/null 2>&1 || command -v libreoffice >/dev/null 2>&1 || { echo "no LibreOffice (bash tools/setup.sh)"; exit 1; }
command -v pdftotext >/dev/null 2>&1 || { echo "no pdftotext (bash tools/setup.sh)"; exit 1; }
lo=$(command -v soffice || command -v libreoffice)
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-rtf.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
QVX_RTF_OUT="$dir/report.rtf" "$bin/core_tests" --gtest_filter=QvxWord.SmallReportIsWellFormed >"$dir/log" 2>&1 \
    || { cat "$dir/log"; exit 1; }
HOME="$dir" timeout 120 "$lo" --headless --norestore -env:UserInstallation=file://"$dir/profile" \
    --convert-to pdf --outdir "$dir" "$dir/report.rtf" >"$dir/lo.log" 2>&1
[ -s "$dir/report.pdf" ] || { echo "no PDF"; cat "$dir/lo.log"; exit 1; }
pdftotext -layout "$dir/report.pdf" "$dir/report.txt" || exit 1
cat "$dir/report.txt"
# Each cell text once, in reading order; the header and footer on the page.
prev=0
for word in "Compound report" Name Formula Structure Benzene C6H6 "Caféine" C8H10N4O2 "Page footer"; do
    line=$(grep -n -F "$word" "$dir/report.txt" | head -1 | cut -d: -f1)
    [ -n "$line" ] || { echo "missing: $word"; exit 1; }
    [ "$line" -ge "$prev" ] || { echo "out of order: $word"; exit 1; }
    prev=$line
done
grep -F "Name" "$dir/report.txt" | grep -q "Formula.*Structure" || { echo "title cells not side by side"; exit 1; }
grep -F "Benzene" "$dir/report.txt" | grep -q "C6H6" || { echo "row cells not side by side"; exit 1; }
echo OK
