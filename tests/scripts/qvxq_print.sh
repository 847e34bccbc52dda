#!/bin/sh
# The record print run through qvxq print on both samples: the print
# toggles, the range, the page headers and the footer file (with a (c)
# byte), page numbers one per page and continuous, and the combined
# edition's blocks printed once; the plain pages (tests/golden, which
# qvxq.exe under Wine gives too): the footer file's lines centred above the
# page number line, no line wider than the page, the footer rule as wide as
# the text, a long footer line cut and every continuous page numbered.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-print.XXXXXX") || exit 1
# INIT paths are read lower-cased: the footer file lies in a lower-case folder.
low=$(printf '%s' "$dir" | tr 'A-Z' 'a-z')-footer
mkdir -p "$low" || exit 1
trap 'rm -rf "$dir" "$low"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
for s in compounds combined; do
    "$bin/qvxbuild" "$src/tools/sample/$s.qds" "$dir/$s" >/dev/null || { echo "qvxbuild $s failed"; exit 1; }
done
ini="$dir/compounds/compounds.ini"
# A footer file of two lines, the first with two (c) bytes.
printf 'Copyright \251\251 QVX\r\nSecond & last\r\n' >"$low/footer.txt"
sed -i "s|^\[INIT\]|[INIT]\r\nFooter=$low/footer.txt|" "$ini"
p() { "$bin/qvxq" print "$@"; }

# 2026-12-24 09:05 UTC.
t=1798103100
p "$ini" --mask 3 --range 1 3 --time $t >"$dir/all.txt" || bad "print 1-3 failed"
[ "$(grep -c '^record ' "$dir/all.txt")" = 3 ] || bad "1-3: not three records"
grep -q '^record 2 3/3$' "$dir/all.txt" || bad "1-3: no third record"
[ "$(grep -c '^page ' "$dir/all.txt")" = 3 ] || bad "1-3: not three pages"
grep -q '^header	<HEADER><left> Record 2 of 3<right>26/12/24 at 9:05$' "$dir/all.txt" || bad "header of the second record"
grep -q '^footer	<centre>Copyright &copy;&copy; QVX<right>Page 3$' "$dir/all.txt" || bad "footer line with (c) on page 3"
grep -q '^footer	<centre>Second &amp; last<right>Page 1$' "$dir/all.txt" || bad "second footer line as markup"
grep -q '^chunk	<p><pimage>1</pimage>$' "$dir/all.txt" || bad "no picture chunk"
[ "$(tail -1 "$dir/all.txt")" = end ] || bad "the document does not end"

# An empty footer file still rules the footer off.
: >"$low/empty.txt"
eini="$dir/compounds/emptyfooter.ini"
sed "s|^Footer=.*|Footer=$low/empty.txt|" "$ini" >"$eini"
p "$eini" --mask 3 --range 1 1 --time $t >"$dir/emptyf.txt"
grep -q '^footer	<FOOTER><p><line=' "$dir/emptyf.txt" || bad "an empty footer file: no footer rule"

# Printed as on screen: Ethane's formula with its counts lowered, the link
# as its text, each field and the picture on a row of its own.
p "$ini" --mask 3 --range 3 3 --time $t >"$dir/ethane.txt"
grep -q '^chunk	<p><field=0>Formula  </field><data=[0-9,]*>C<d>2</d>H<d>6</d>' "$dir/ethane.txt" ||
    bad "Ethane: the formula not lowered: $(grep Formula "$dir/ethane.txt")"
grep -q '#Methane(' "$dir/ethane.txt" && bad "Ethane: a raw link mark printed"
grep -q 'See also Methane\.' "$dir/ethane.txt" || bad "Ethane: the link's text missing"
grep -q '^chunk	<p><field=0>Synonyms ' "$dir/ethane.txt" || bad "Ethane: the synonyms run on after the name"
grep -q '^chunk	<p><pimage>' "$dir/ethane.txt" || bad "Ethane: the picture shares the last text row"

# The toggles: text off keeps the picture alone, pictures off the text alone.
p "$ini" --mask 3 --range 1 1 --time $t --no-text >"$dir/notext.txt"
[ "$(grep -c '^chunk' "$dir/notext.txt")" = 1 ] && grep -q '^chunk	<pimage>' "$dir/notext.txt" ||
    bad "text off: $(grep '^chunk' "$dir/notext.txt" | head -3)"
p "$ini" --mask 3 --range 1 1 --time $t --no-pictures >"$dir/nopic.txt"
grep -q 'pimage' "$dir/nopic.txt" && bad "pictures off still prints the picture"
grep -q '^chunk	<field=0>Name' "$dir/nopic.txt" || bad "pictures off drops the text"
p "$ini" --mask 3 --range 1 1 --time $t --no-text --no-pictures >"$dir/none.txt"
grep -q '^skip 0$' "$dir/none.txt" || bad "both off: record 0 not skipped"
grep -q '^page' "$dir/none.txt" && bad "both off: a page printed"

# Ranges: 0 0 and 5 of 3 give all hits.
n=$("$bin/qvxq" info "$ini" | sed -n 's/^records //p')
p "$ini" --mask 3 --range 0 0 --time $t | grep -c '^record ' >"$dir/n0"
[ "$(cat "$dir/n0")" = "$n" ] || bad "range 0 0 printed $(cat "$dir/n0") of $n"
p "$ini" --mask 3 --range 5 3 --time $t | grep -c '^record ' >"$dir/n1"
[ "$(cat "$dir/n1")" = "$n" ] || bad "range 5 3 printed $(cat "$dir/n1") of $n"

# Continuous: fewer pages than records, each record once, numbers run on.
p "$ini" --mask 3 --range 1 20 --time $t --continuous >"$dir/cont.txt"
[ "$(grep -c '^record ' "$dir/cont.txt")" = 20 ] || bad "continuous: not 20 records"
pages=$(grep -c '^page ' "$dir/cont.txt")
[ "$pages" -lt 20 ] || bad "continuous: $pages pages for 20 records"
grep '^page ' "$dir/cont.txt" | awk '{ if ($2 != NR) bad = 1 } END { exit bad }' || bad "continuous page numbers"

# The combined edition: a block prints for its first hit; the pages of each
# record count from 1, and run on when printed continuously.
cini="$dir/combined/combined.ini"
p "$cini" --time $t >"$dir/comb.txt" || bad "combined print failed"
grep -q '^skip 1$' "$dir/comb.txt" || bad "combined: record 1 of block 0 printed again"
grep '^page ' "$dir/comb.txt" | grep -qv '^page 1$' && bad "combined: a record's first page is not page 1"
[ "$(tail -1 "$dir/comb.txt")" = end ] || bad "combined: the last record (skipped or not) does not end the document"
p "$cini" --time $t --continuous >"$dir/combc.txt"
grep '^page ' "$dir/combc.txt" | awk '{ if ($2 != NR) bad = 1 } END { exit bad }' ||
    bad "combined continuous: page numbers repeat: $(grep '^page ' "$dir/combc.txt" | tr '\n' ' ')"

# Plain pages: the bytes of tests/golden (without a footer file).
pini="$dir/compounds/nofooter.ini"
sed '/^Footer=/d' "$ini" >"$pini"
{
    p "$pini" --mask 3 --range 1 3 --plain 60 30
    p "$pini" --mask 3 --range 1 3 --plain 60 8 --continuous
} >"$dir/plain.txt" 2>&1
cmp -s "$src/tests/golden/compounds.plain.txt" "$dir/plain.txt" ||
    { bad "plain pages differ from tests/golden"; diff "$src/tests/golden/compounds.plain.txt" "$dir/plain.txt" | head -20; }
# With the footer file: each page ends with the rule below line 30, the two
# footer lines centred below it and the page line five below the last line.
p "$ini" --mask 3 --range 1 2 --plain 40 30 >"$dir/plainf.txt" || bad "plain print failed"
[ "$(grep -c '^page ' "$dir/plainf.txt")" = 2 ] || bad "plain: not two pages"
[ "$(grep -c '^rule 30 0 40$' "$dir/plainf.txt")" = 2 ] || bad "plain: no footer rule as wide as the text on each page"
grep -qxF '31	            Copyright \xA9\xA9 QVX' "$dir/plainf.txt" || bad "plain: footer line not centred below the rule"
grep -q '^32	              Second & last$' "$dir/plainf.txt" || bad "plain: second footer line"
for k in 1 2; do grep -q "^35	                -Page $k-\$" "$dir/plainf.txt" || bad "plain: no page line $k at 35"; done
awk -F'\t' '/^[0-9]+\t/ { gsub(/\\x[0-9A-F][0-9A-F]/, "x", $2); if (length($2) > 40) exit 1 }' "$dir/plainf.txt" ||
    bad "plain: a line wider than 40 characters"
grep -q 'pimage\|^[0-9]*	1$' "$dir/plainf.txt" && bad "plain: a picture printed as text"
[ "$(tail -1 "$dir/plainf.txt")" = end ] || bad "plain: the document does not end"
# Continuous: pages numbered on, no record line lost between pages.
p "$ini" --mask 3 --range 1 3 --plain 40 5 --continuous >"$dir/plainc.txt"
grep '^page ' "$dir/plainc.txt" | awk '{ if ($2 != NR) bad = 1 } END { exit bad || NR < 3 }' || bad "plain continuous page numbers"
for w in Water Methane Ethane; do
    [ "$(grep -Ec "^[0-9]*	Name  $w( |$)" "$dir/plainc.txt")" = 1 ] || bad "plain continuous: $w not once"
done
# A footer line longer than the page is cut at its end; a continuous run
# numbers its last page too.
lini="$dir/compounds/longfooter.ini"
printf '%s\r\n' "$(printf 'L%.0s' $(seq 1 70))" >"$low/long.txt"
sed "s|^Footer=.*|Footer=$low/long.txt|" "$ini" >"$lini"
p "$lini" --mask 3 --range 1 2 --plain 40 12 --continuous >"$dir/plainl.txt" || bad "long footer print failed"
grep -q "^[0-9]*	$(printf 'L%.0s' $(seq 1 40))$" "$dir/plainl.txt" || bad "plain: the long footer line not cut at 40"
awk -F'\t' '/^[0-9]+\t/ { if (length($2) > 40) exit 1 }' "$dir/plainl.txt" || bad "plain: a line wider than the page"
pages=$(grep -c '^page ' "$dir/plainl.txt")
[ "$(grep -c -- '-Page [0-9]*-$' "$dir/plainl.txt")" = "$pages" ] || bad "plain continuous: a page without its number"
# Bad sizes are refused.
for a in "0 30" "40 0" "40 x" "40"; do
    # shellcheck disable=SC2086
    p "$ini" --plain $a >/dev/null 2>&1 && bad "--plain $a accepted"
done

[ $fail = 0 ] && echo OK
exit $fail
