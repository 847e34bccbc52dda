#!/bin/sh
# The document Export Records writes in the running program under Wine (the
# driver test ExportRecords.MarkedRecordsAsTextAndDocument, four marked
# sample records) opens in LibreOffice; its PDF shows on each page one
# record's labels and values in print-mask order and "Structure" with its
# picture last; Ethane's link reads as its text.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/win_tests.exe" ] || { echo "no win_tests.exe in $bin"; exit 1; }
command -v soffice >/dev/null 2>&1 || command -v libreoffice >/dev/null 2>&1 || { echo "no LibreOffice (bash tools/setup.sh)"; exit 1; }
command -v pdftotext >/dev/null 2>&1 || { echo "no pdftotext (bash tools/setup.sh)"; exit 1; }
lo=$(command -v soffice || command -v libreoffice)
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-exportpdf.XXXXXX") || exit 1
# A display and a Wine prefix of its own: the window tests that run beside
# this one take screenshots of theirs, which this program's windows would
# cover (a prefix's server stays on the display it started on).
xvfb=$(bash "$src/tools/xvfb.sh") || { echo "no X server for Wine (Xvfb)"; rm -rf "$dir"; exit 1; }
export DISPLAY="${xvfb% *}" QVX_WINEPREFIX="$dir/wineprefix"
cleanup() {
    WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1
    kill "${xvfb#* }" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
bash "$src/tools/wine-prefix.sh" "$bin/.." >/dev/null || { echo "the Wine prefix cannot be made"; exit 1; }
QVX_EXPORT_RTF_OUT="Z:$(echo "$dir/export.rtf" | tr / '\\')" \
    "$src/cmake/wine-run.sh" "$bin/win_tests.exe" --gtest_filter=ExportRecords.MarkedRecordsAsTextAndDocument \
    >"$dir/test.log" 2>&1 || { cat "$dir/test.log"; exit 1; }
[ -s "$dir/export.rtf" ] || { echo "the driver test kept no document"; cat "$dir/test.log"; exit 1; }
HOME="$dir" timeout 180 "$lo" --headless --norestore -env:UserInstallation=file://"$dir/profile" \
    --convert-to pdf --outdir "$dir" "$dir/export.rtf" >"$dir/lo.log" 2>&1
[ -s "$dir/export.pdf" ] || { echo "no PDF"; cat "$dir/lo.log"; exit 1; }
fail=0
bad() { echo "FAIL: $*"; fail=1; }
pages=$(pdfinfo "$dir/export.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$pages" = 4 ] || bad "4 pages, one a record: $pages"
page=0
for rec in "Water:H2O:7732-18-5" "Ethane:C2H6:74-84-0" "Ethanol:C2H6O:64-17-5" "Caffeine:C8H10N4O2:58-08-2"; do
    page=$((page + 1))
    pdftotext -f $page -l $page -layout "$dir/export.pdf" "$dir/p.txt" || bad "pdftotext page $page"
    name=${rec%%:*}; rest=${rec#*:}; formula=${rest%%:*}; cas=${rest#*:}
    prev=0
    for w in Name "$name" Synonyms Formula "$formula" "CAS number" "$cas" "Mol. weight" "Melting point" \
        Description Reference Structure; do
        line=$(grep -n -F -- "$w" "$dir/p.txt" | head -1 | cut -d: -f1)
        [ -n "$line" ] || { bad "page $page: missing $w"; continue; }
        [ "$line" -ge "$prev" ] || bad "page $page: $w out of order"
        prev=$line
    done
    [ "$name" = Ethane ] && ! grep -q "See also Methane\." "$dir/p.txt" && bad "page $page: the link not as its text"
done
[ $fail = 0 ] && echo OK
exit $fail
