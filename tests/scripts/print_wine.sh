#!/bin/sh
# Real printing under Wine: a PDF printer of its own (tools/cups-pdf.sh),
# the print preview (Reports.PrintPreview*, which measures with the printer,
# among them the layout dialog's OK & Preview and a definition loaded over it),
# the driver tests PrintProgram.* of win_tests.exe printing through the
# Print dialog, then each PDF read back with pdfinfo and pdftotext: pages
# 1-3 give three pages with " Record k of 3", the start time, the footer
# lines centred with "Page k" and the (c) sign; continuous printing fewer
# pages than records, each record once; marked records alone, the
# selection the current record; Print Setup's left margin 0 then 1 inch
# moves the first word 72 pt; landscape from Page Setup a wide page; a cancelled run no PDF, the next all pages; [INIT] "PrintMethod" 3 plain pages
# with "-Page k-"; the history prints as "Strategy". Report printing
# (ReportPrintProgram.*): the report of all records has the dated header
# with "Page 1" .. "Page n" and the title row on each page, each name once
# in the order of qvxq.exe's text export; Print Hit List the columns of
# PRINTREPORTLIST; a top margin of 12 inches a box and no PDF; the combined
# edition's report the degree sign and the word alpha in its cells;
# "MaxPrintRecs" past int's range no question for three hits; other output
# commands tried during a report or record run leave its PDF whole.
# Every PDF has as many pages as the run started, and the cups-pdf log shows
# no failed Ghostscript run; hits 1-60 in "Full entry" (labelled
# structures) give 60 pages, record k's name on page k.
# Fails where the printer cannot be set up.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/win_tests.exe" ] || { echo "no win_tests.exe in $bin"; exit 1; }
for t in pdfinfo pdftotext; do
    command -v $t >/dev/null || { echo "no $t (install poppler-utils)"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-printwine.XXXXXX") || exit 1
# A display of its own: the window tests that run beside this one take
# screenshots of theirs, which the print dialogs here would cover.
xvfb=$(bash "$src/tools/xvfb.sh") || { echo "no X server for Wine (Xvfb)"; rm -rf "$dir"; exit 1; }
export DISPLAY="${xvfb% *}"
# A Wine prefix of its own: Wine takes its printers and the default one from
# CUPS when its server starts, and other tests keep the build's prefix busy.
export QVX_WINEPREFIX="$dir/wineprefix"
cleanup() {
    WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1
    bash "$src/tools/cups-pdf.sh" stop "$dir" >/dev/null 2>&1
    rm -rf "$dir"
    kill "${xvfb#* }" 2>/dev/null
}
trap cleanup EXIT
printer=$(QVX_CUPS_OWNER=$$ bash "$src/tools/cups-pdf.sh" start "$dir") || { echo "the PDF printer cannot be set up"; exit 1; }
queue=${printer% *}
PRINTER="$queue" LPDEST="$queue" bash "$src/tools/wine-prefix.sh" "$bin/.." >/dev/null ||
    { echo "the Wine prefix cannot be made"; exit 1; }
pdf=${printer#* }
export PRINTER="$queue" LPDEST="$queue" QVX_PDF_DIR="Z:$(printf '%s' "$pdf" | tr / '\\')"
"$src/cmake/wine-run.sh" "$bin/win_tests.exe" --gtest_filter='PrintProgram.*:ReportPrintProgram.*:Reports.PrintPreview*' >"$dir/tests.log" 2>&1
rc=$?
fail=0
bad() { echo "FAIL: $*"; fail=1; }
[ $rc = 0 ] || { bad "the driver tests failed:"; grep -A8 "Failure\|FAILED\|Skipped" "$dir/tests.log" | head -40; }
grep -q "Skipped" "$dir/tests.log" && bad "driver tests were skipped"
out="$pdf/out"
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

# Every PDF has the pages its run started, and Ghostscript (cups-pdf's
# converter) stopped on none of the jobs: it keeps what it had made then.
# Each is readable by all, and named after what it printed.
for f in "$out"/*.pdf; do
    [ -f "$f" ] || continue
    [ "$(stat -c %a "$f")" = 644 ] || bad "$(basename "$f"): mode $(stat -c %a "$f")"
    job=$(cat "${f%.pdf}.job" 2>/dev/null)
    case "$(basename "$f" .pdf)" in
        history) want=compounds_History ;;
        report | hitlist | maxrecs | reportafter | report-second | preview-report | structures)
            want=compounds_Report ;;
        combined-report) want=combined_Report ;;
        combined45) want=combined_Records ;;
        # The plain path's job names its records (from 0).
        plain12) want=Print_Records_0_to_1 ;;
        *) want=compounds_Records ;;
    esac
    case "$job" in
        "$want"-job_[0-9]*.pdf) ;;
        *) bad "$(basename "$f"): printed as \"$job\", not $want-job_N.pdf" ;;
    esac
    want=$(cat "${f%.pdf}.pages" 2>/dev/null)
    [ -n "$want" ] && [ "$(pages "$f")" = "$want" ] ||
        bad "$(basename "$f"): $(pages "$f") pages in the PDF, ${want:-no count of} pages printed"
done
gslog=$(ls "$dir"/log/cups-pdf-*_log 2>/dev/null | head -1)
if [ -z "$gslog" ]; then
    bad "no cups-pdf log"
else
    grep -q "ghostscript has finished: 0" "$gslog" || bad "the cups-pdf log has no finished Ghostscript run"
    grep "ghostscript has finished: [1-9]" "$gslog" >/dev/null &&
        bad "Ghostscript failed on a job: $(grep -B3 'ghostscript has finished: [1-9]' "$gslog" | head -8)"
fi

f="$out/labels60.pdf"
if [ -f "$f" ]; then
    [ "$(pages "$f")" = 60 ] || bad "hits 1-60: $(pages "$f") pages"
    # Page k is record k's: its name in the Name row.
    sed -n 's/^NAME = //p' "$src/tools/sample/compounds.qds" | head -60 >"$dir/names60"
    k=0
    while IFS= read -r name; do
        k=$((k + 1))
        pdftotext -layout -f "$k" -l "$k" "$f" - >"$dir/page.txt" 2>/dev/null
        grep -Eq "^ *Name +$name *$" "$dir/page.txt" || { bad "hits 1-60: page $k is not $name's"; break; }
        if [ "$name" = Methanol ]; then
            grep -Eq "(^| )OH( |$)" "$dir/page.txt" || bad "hits 1-60: no OH label on Methanol's page"
            # The picture on a row of its own: its label below the last text line.
            pdftotext -bbox -f "$k" -l "$k" "$f" - 2>/dev/null | awk '
                />OH</ { match($0, /yMin="[0-9.]*"/); oh = substr($0, RSTART + 6, RLENGTH - 7) + 0 }
                />Compounds\.</ { match($0, /yMax="[0-9.]*"/); text = substr($0, RSTART + 6, RLENGTH - 7) + 0 }
                END { exit !(oh > 0 && text > 0 && oh > text) }' ||
                bad "hits 1-60: Methanol's picture meets its last text line"
        fi
    done <"$dir/names60"
    # Page 1 reads like the screen's Full entry of its record: the same words,
    # less the page header and footer, and but for the picture's labels.
    words() { tr -s ' \t\r\n\f' '\n\n\n\n\n' | grep -v '^$' | sort -u; }
    # (The record window's copy writes the degree sign as its entity.)
    iconv -f latin1 -t utf-8 "$out/labels60.screen.txt" 2>/dev/null | sed 's/&deg;/°/g' | words >"$dir/screen.words"
    pdftotext -layout -f 1 -l 1 "$f" - | grep -Ev "Record 1 of 60|Copyright|For testing only" | words >"$dir/print.words"
    comm -13 "$dir/screen.words" "$dir/print.words" | grep -Ev '^[A-Z][a-z]?[0-9]*$' >"$dir/print.only"
    [ -s "$dir/screen.words" ] && [ -z "$(comm -23 "$dir/screen.words" "$dir/print.words")" ] && [ ! -s "$dir/print.only" ] ||
        bad "hits 1-60: page 1 does not read like the screen: $(diff "$dir/screen.words" "$dir/print.words" | head -6)"
else
    bad "no PDF of hits 1-60"
fi

f="$out/pages13.pdf"
if [ -f "$f" ]; then
    [ "$(pages "$f")" = 3 ] || bad "pages 1-3: $(pages "$f") pages"
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/p13.txt"
    for k in 1 2 3; do
        grep -Eq "^ *Record $k of 3 +[0-9][0-9]/[0-9][0-9]/[0-9][0-9] at [0-9]{1,2}:[0-9][0-9]$" "$dir/p13.txt" ||
            bad "pages 1-3: no header line for record $k"
        # Each footer line centred (well right of the left edge), "Page k" at the right.
        grep -Eq "^ {20,}Copyright © QVX Sample Press +Page $k$" "$dir/p13.txt" || bad "pages 1-3: footer of page $k"
        grep -Eq "^ {20,}For testing only +Page $k$" "$dir/p13.txt" || bad "pages 1-3: second footer line of page $k"
    done
    # Labels and texts in mask order (first mentions: a record may name another).
    awk '/Water/ && !w { w = NR } /Methane/ && !m { m = NR } /Ethane/ && !e { e = NR } END { exit !(w && m && e && w < m && m < e) }' \
        "$dir/p13.txt" || bad "pages 1-3: records out of order"
else
    bad "no PDF of pages 1-3"
fi

f="$out/continuous12.pdf"
if [ -f "$f" ]; then
    n=$(pages "$f")
    [ -n "$n" ] && [ "$n" -lt 12 ] || bad "continuous: $n pages for 12 records"
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/cont.txt"
    # Each field on a row of its own: the names alone on their lines.
    [ "$(grep -Ec '^ *Water *$' "$dir/cont.txt")" = 1 ] || bad "continuous: the first record not once"
    [ "$(grep -Ec '^ *Methane *$' "$dir/cont.txt")" = 1 ] || bad "continuous: the second record not once"
    # Page numbers run on over the pages.
    for k in $(seq 1 "$n"); do
        grep -Eq "Copyright © QVX Sample Press +Page $k$" "$dir/cont.txt" || bad "continuous: no page $k"
    done
else
    bad "no PDF of the continuous run"
fi

# Marked records alone (the third hit), the selection the current record
# (the second, stepped back to).
for pair in "marked:Ethane" "selection:Methane"; do
    f="$out/${pair%%:*}.pdf"
    if [ -f "$f" ]; then
        [ "$(pages "$f")" = 1 ] || bad "${pair%%:*}: $(pages "$f") pages"
        pdftotext -layout "$f" - | tr -d "\f" >"$dir/one.txt"
        grep -Eq "^ *${pair#*:} *$" "$dir/one.txt" || bad "${pair%%:*}: not the record ${pair#*:}"
        grep -Eq "^ *Record 1 of 1 " "$dir/one.txt" || bad "${pair%%:*}: header not 'Record 1 of 1'"
    else
        bad "no PDF of the ${pair%%:*} print"
    fi
done

f="$out/aftercancel.pdf"
[ -f "$f" ] && [ "$(pages "$f")" = 2 ] || bad "after a cancelled run: not a PDF of 2 pages"

f="$out/landscape.pdf"
if [ -f "$f" ]; then
    # A wide page: wider than high, or upright paper turned a quarter.
    size=$(pdfinfo -f 1 -l 1 "$f" | sed -n 's/^Page *1 size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p')
    rot=$(pdfinfo -f 1 -l 1 "$f" | sed -n 's/^Page *1 rot: *//p')
    w=${size% *}
    h=${size#* }
    awk -v w="$w" -v h="$h" -v r="${rot:-0}" 'BEGIN { t = (r % 180) != 0; exit !((w + 0 > h + 0) != t) }' ||
        bad "landscape: page $size turned ${rot:-0} is not wide"
    # Its lines are longer than a portrait page holds.
    pdftotext -layout "$f" - | awk 'length > 130 { n++ } END { exit !n }' || bad "landscape: no long lines"
else
    bad "no PDF of the landscape print"
fi
pdfinfo -f 1 -l 1 "$out/pages13.pdf" 2>/dev/null | grep -q "rot: *0" || bad "portrait: pages 1-3 turned"

# Left margin 0 then 1 inch: the first word of the record moves 72 points.
xof() {  # the x of the first "Water" on page 1
    pdftotext -f 1 -l 1 -bbox "$1" - 2>/dev/null |
        sed -n 's/.*xMin="\([0-9.]*\)".*>Water<.*/\1/p' | head -1
}
if [ -f "$out/left0.pdf" ] && [ -f "$out/left1.pdf" ]; then
    x0=$(xof "$out/left0.pdf")
    x1=$(xof "$out/left1.pdf")
    awk -v a="$x0" -v b="$x1" 'BEGIN { d = b - a; exit !(a != "" && b != "" && d > 70 && d < 74) }' ||
        bad "left margin 0 -> 1 inch moved the first word from $x0 to $x1, not 72 pt"
else
    bad "no PDFs of the margin prints"
fi

f="$out/plain12.pdf"
if [ -f "$f" ]; then
    [ "$(pages "$f")" = 2 ] || bad "plain: $(pages "$f") pages for 2 records"
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/plain.txt"
    for k in 1 2; do grep -Eq "^ +-Page $k-$" "$dir/plain.txt" || bad "plain: no page line $k"; done
    grep -Eq "^ {4,}Copyright © QVX Sample Press$" "$dir/plain.txt" || bad "plain: no centred footer line"
    grep -Eq "^1$" "$dir/plain.txt" && bad "plain: a picture printed as its name"
    grep -q "Record 1 of" "$dir/plain.txt" && bad "plain: an SGML page header"
    grep -q "Water" "$dir/plain.txt" || bad "plain: no record text"
else
    bad "no PDF of the plain pages"
fi

f="$out/history.pdf"
if [ -f "$f" ]; then
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/hist.txt"
    grep -Eq "^ *Strategy +[0-9][0-9]/[0-9][0-9]/[0-9][0-9] at " "$dir/hist.txt" || bad "history: no Strategy header"
    # The line says what was searched (the sample's StrategyInHistory).
    grep -Eq "^ *1 +Name/water .* 1$" "$dir/hist.txt" || bad "history: no line for the search: $(head -5 "$dir/hist.txt")"
else
    bad "no PDF of the history"
fi
f="$out/report.pdf"
if [ -f "$f" ] && [ -f "$out/report.txt" ]; then
    n=$(pages "$f")
    [ -n "$n" ] && [ "$n" -gt 1 ] || bad "report: $n pages for 196 records"
    today=$(date +%d/%m/%y)
    for k in $(seq 1 "${n:-0}"); do
        pdftotext -layout -f "$k" -l "$k" "$f" - | tr -d "\f" >"$dir/rpage.txt"
        grep -Eq "^ {10,}Compounds $today +Page $k$" "$dir/rpage.txt" || bad "report: no header of page $k"
        grep -Eq "^ *Name +Formula +Weight *$" "$dir/rpage.txt" || bad "report: no title row on page $k"
    done
    pdftotext -layout "$f" - | grep -Eq "Page $((n + 1))$" && bad "report: a page number past the last page"
    # The names, first column of the rows, against the text export's.
    tail -n +2 "$out/report.txt" | cut -d'|' -f1 >"$dir/names.want"
    [ "$(wc -l <"$dir/names.want")" = 196 ] || bad "report: the text export has not 196 rows"
    pdftotext -layout "$f" - | tr -d "\f" | sed 's/^ *//; s/  .*$//' | grep -Fx -f "$dir/names.want" >"$dir/names.got"
    # Weight right-aligned: the rows of page 1 end in one column.
    pdftotext -layout -f 1 -l 1 "$f" - | grep -E "^(1,3-Butadiene|1-Butanol|2,4,6-Trinitrotoluene) " |
        awk '{ n[length($0)]++ } END { exit length(n) != 1 }' || bad "report: weights not right-aligned"
    cmp -s "$dir/names.want" "$dir/names.got" ||
        bad "report: names not each once in report order: $(diff "$dir/names.want" "$dir/names.got" | head -5)"
else
    bad "no PDF of the report or no text export beside it"
fi

f="$out/hitlist.pdf"
if [ -f "$f" ]; then
    [ "$(pages "$f")" = 1 ] || bad "hit list: $(pages "$f") pages for 3 hits"
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/hitlist.txt"
    grep -Eq "^ *Name +CAS number *$" "$dir/hitlist.txt" || bad "hit list: no title row of PRINTREPORTLIST"
    grep -q "Formula" "$dir/hitlist.txt" && bad "hit list: the report section's columns"
    awk '/^ *Water / { w = NR } /^ *Methane / { m = NR } /^ *Ethane / { e = NR } END { exit !(w && m && e && w < m && m < e) }' \
        "$dir/hitlist.txt" || bad "hit list: not hits 1 to 3 in order"
else
    bad "no PDF of the hit list"
fi

f="$out/combined-report.pdf"
if [ -f "$f" ]; then
    pdftotext -layout "$f" - | tr -d "\f" >"$dir/combined.txt"
    grep -Eq "^ *Acetic acid +Mp 16\.6°" "$dir/combined.txt" || bad "combined report: no \"Mp 16.6°\": $(head -8 "$dir/combined.txt")"
    grep -q "\[alpha\]" "$dir/combined.txt" || bad "combined report: no optical rotation with alpha: $(grep -n "EtOH" "$dir/combined.txt" | head -3)"
    grep -q "¿\|á" "$dir/combined.txt" && bad "combined report: the symbol font's bytes in a cell"
    [ "$(grep -c "Mp" "$dir/combined.txt")" -ge 13 ] || bad "combined report: melting points missing"
else
    bad "no PDF of the combined edition's report"
fi
# Other output commands tried during a run left it whole: the report of all
# records its title row on each of its pages, the records one page each.
f="$out/report-second.pdf"
if [ -f "$f" ]; then
    [ "$(pages "$f")" -gt 6 ] 2>/dev/null || bad "report with second outputs tried: $(pages "$f") pages"
    pdftotext -layout "$f" - | tr -d "\f" | grep -c "^ *Name  *Formula  *Weight *$" >"$dir/second.titles"
    [ "$(cat "$dir/second.titles")" = "$(pages "$f")" ] || bad "report with second outputs tried: a page without its title row"
else
    bad "no PDF of the report with second outputs tried"
fi
f="$out/records-second.pdf"
[ -f "$f" ] && [ "$(pages "$f")" = 40 ] || bad "records 1-40 with second outputs tried: not 40 pages"
[ -f "$out/noroom.pdf" ] && bad "a report page without room made a PDF"
[ $fail = 0 ] && echo OK
exit $fail
