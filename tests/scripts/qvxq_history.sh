#!/bin/sh
# qvxq history and bookmarks on the sample dictionary: searches become
# entries with qvxq search's hits, an entry loads its rows back, a
# combination is the set arithmetic of qvxq search's answers folded left to
# right, a CR or TAB in a row is a blank, rows that share an index load back
# where they were typed, removal
# renumbers, a history saved without hits loads empty, a HIT
# file written here byte by byte loads, and bad files and expressions give
# "error N" and exit 2 without changing the file; bookmarks save, merge and
# load, and one of another data set is refused.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-history.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$dir/s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$dir/s/compounds.ini"
h="$dir/h.hit"
q() { "$bin/qvxq" "$@"; }
records() { sed -n '/^hits /,$p' | tail -n +2; }

one='and\tName\tmeth*\n'
two='and\tName\teth*\nnot\tFormula\tC2H6\n'
three='or\tName\tprop*\nor\tName\tmeth*\n'
printf "$one\n$two\n$three" | q history "$ini" "$h" add >"$dir/add.txt" || bad "add failed"
for n in 1 2 3; do
    eval "rows=\$$(echo one two three | cut -d' ' -f$n)"
    printf "$rows" | q search "$ini" >"$dir/s$n.txt"
    hits=$(head -1 "$dir/s$n.txt" | cut -d' ' -f2)
    sed -n "${n}p" "$dir/add.txt" | grep -qx "entry $n hits $hits" || bad "entry $n: $(sed -n "${n}p" "$dir/add.txt"), search: $hits"
    q history "$ini" "$h" load $n >"$dir/l$n.txt" || bad "load $n failed"
    records <"$dir/l$n.txt" >"$dir/lr$n.txt"
    records <"$dir/s$n.txt" >"$dir/sr$n.txt"
    cmp -s "$dir/lr$n.txt" "$dir/sr$n.txt" || bad "entry $n loads other records than its search"
done
grep -q "^row and	Name	eth\*\$" "$dir/l2.txt" && grep -q "^row not	Formula	C2H6\$" "$dir/l2.txt" \
    || { bad "entry 2's rows"; cat "$dir/l2.txt" | head -3; }
[ "$(q history "$ini" "$h" list | wc -l)" = 3 ] || bad "three entries listed"
# Each entry is titled by what was searched (the sample's INIT sets
# StrategyInHistory); the first row, though OR, folds and reads as AND.
q history "$ini" "$h" list | head -1 | grep -qx "1 1 0 [0-9]* Name/meth\* / (database compounds)" || bad "list line 1"
q history "$ini" "$h" list | sed -n 2p | grep -qx "2 1 0 [0-9]* Name/eth\* NOT Formula/C2H6 / (database compounds)" \
    || bad "list line 2: $(q history "$ini" "$h" list | sed -n 2p)"
q history "$ini" "$h" list | sed -n 3p | grep -qx "3 1 0 [0-9]* Name/prop\* OR Name/meth\* / (database compounds)" \
    || bad "list line 3: $(q history "$ini" "$h" list | sed -n 3p)"

# A CR, CR LF or TAB inside a row reads as a blank: the hits of the row with
# blanks, and a title without them.
printf 'and\tName\tphenol OR toluene\n' | q search "$ini" >"$dir/blank.txt"
grep -qx "hits 2" "$dir/blank.txt" || bad "phenol OR toluene: $(head -1 "$dir/blank.txt")"
for sep in '\r' '\r\r' '\t' '\t\r'; do
    printf "and\tName\tphenol${sep}OR toluene\n" | q search "$ini" | cmp -s - "$dir/blank.txt" \
        || bad "phenol${sep}OR toluene searched other than with a blank"
    rm -f "$dir/crtab.hit"
    printf "and\tName\tphenol${sep}OR toluene\n" | q history "$ini" "$dir/crtab.hit" add | grep -qx "entry 1 hits 2" \
        || bad "phenol${sep}OR toluene: not one entry of 2 hits"
    q history "$ini" "$dir/crtab.hit" list >"$dir/crtab.txt"
    [ "$(wc -l <"$dir/crtab.txt")" = 1 ] && ! grep -q "$(printf '[\r\t]')" "$dir/crtab.txt" \
        && grep -q "Name/phenol  *OR toluene / " "$dir/crtab.txt" || bad "phenol${sep}OR toluene titled $(od -c "$dir/crtab.txt")"
done

# Rows that share their first index: "Name only" (NAME), "Synonym" (SYNS)
# and "Name" (NAME and SYNS). Each search loads back into the rows it was
# typed in (rows in mask order), and searching the loaded rows again gives
# the entry's hits.
sed -e 's/^row NAME : Name$/row NAME : Name only\nrow SYNS : Synonym\nrow NAME : Name/' \
    -e 's/^row2@01 SYNS : Name$/row2@03 SYNS : Name/' "$src/tools/sample/compounds.qds" >"$dir/shared.qds"
"$bin/qvxbuild" "$dir/shared.qds" "$dir/sh" >/dev/null || { echo "qvxbuild failed on shared.qds"; exit 1; }
sini="$dir/sh/compounds.ini"
n=0
for rows in 'and\tName\tbenz*' 'and\tName only\tbenz*' 'and\tSynonym\tbenz*' \
            'and\tName only\tbenz*\nnot\tName\tbenzol' 'and\tName only\tbenz*\nor\tName\tphenol' \
            'and\tSynonym\tbenzol\nor\tName\ttoluene\nnot\tFormula\tC7H8'; do
    n=$((n + 1))
    printf "$rows\n" | q history "$sini" "$dir/sh.hit" add >"$dir/sh-add.txt" || bad "shared rows $n: add failed"
    want=$(sed -n 's/^entry [0-9]* hits //p' "$dir/sh-add.txt")
    q history "$sini" "$dir/sh.hit" load $n >"$dir/sh-load.txt" || bad "shared rows $n: load failed"
    sed -n 's/^row //p' "$dir/sh-load.txt" >"$dir/sh-rows.txt"
    printf "$rows\n" | cmp -s - "$dir/sh-rows.txt" || bad "shared rows $n: loaded as $(tr '\t\n' ': ' <"$dir/sh-rows.txt")"
    again=$(q search "$sini" <"$dir/sh-rows.txt" | sed -n 's/^hits //p')
    [ "$again" = "$want" ] && [ -n "$want" ] || bad "shared rows $n: $want hits added, $again searched again"
done

# (1 OR 2) NOT 3 from qvxq search's answers.
sort -n "$dir/sr1.txt" "$dir/sr2.txt" | uniq >"$dir/or.txt"
sort -n "$dir/or.txt" "$dir/sr3.txt" "$dir/sr3.txt" | uniq -u | sort -n >"$dir/want.txt"
q history "$ini" "$h" combine "1 or 2 NOT 3" >"$dir/c.txt" || bad "combine failed"
head -1 "$dir/c.txt" | grep -qx "entry 4 hits $(wc -l <"$dir/want.txt" | tr -d ' ')" || bad "combine: $(head -1 "$dir/c.txt")"
tail -n +2 "$dir/c.txt" | cmp -s - "$dir/want.txt" || bad "combine gives other records than (1 OR 2) NOT 3"

# Errors: the message, exit 2, the file unchanged.
cp "$h" "$dir/before.hit"
for e in "1 AND:33" "3:30" "9 OR 1:31" "1 BUT 2:32" "1 OR 9:55" "1 OR 1:56"; do
    out=$(q history "$ini" "$h" combine "${e%:*}" 2>/dev/null); rc=$?
    [ $rc = 2 ] || bad "combine ${e%:*}: exit $rc"
    echo "$out" | grep -q "^error ${e#*:}: " || bad "combine ${e%:*}: $out"
done
cmp -s "$h" "$dir/before.hit" || bad "a refused combination changed the file"

# Removal renumbers the combination's title references.
q history "$ini" "$h" remove 1 || bad "remove failed"
q history "$ini" "$h" list | sed -n 3p | grep -q "^3 0 0 [0-9]* Combination 4" || bad "after removal: $(q history "$ini" "$h" list | sed -n 3p)"
[ "$(q history "$ini" "$h" list | wc -l)" = 3 ] || bad "three entries after removal"

# Saved without hits: no counts, empty lists.
q history "$ini" "$h" save "$dir/nohits.hit" nohits || bad "save nohits failed"
q history "$ini" "$dir/nohits.hit" list | cut -d' ' -f4 | sort -u | grep -qx -- "-1" || bad "nohits: counts kept"
q history "$ini" "$dir/nohits.hit" load 1 | grep -qx "hits 0" || bad "nohits: entry 1 loads hits"

# A HIT file written here: one structure entry "Mine" with record 0.
n=$(q info "$ini" | sed -n 's/^records //p')
bytes=$(( (n + 7) / 8 ))
lo=$(printf '%03o' $((bytes % 256))); hi=$(printf '%03o' $((bytes / 256)))
{
    printf "\002\005\000\000\000\\$lo\\$hi\000\000\001\000\000\000"
    i=1; while [ $i -lt 256 ]; do printf '\377\000\000\000\000\000\000\000\000\000\000\000\000'; i=$((i + 1)); done
    printf 'Mine\000\200'
    head -c $((bytes - 1)) /dev/zero
} >"$dir/own.hit"
[ "$(wc -c <"$dir/own.hit")" = $((3328 + 5 + bytes)) ] || bad "own.hit has $(wc -c <"$dir/own.hit") bytes"
q history "$ini" "$dir/own.hit" list | grep -qx "1 2 0 1 Mine" || bad "own.hit: $(q history "$ini" "$dir/own.hit" list)"
[ "$(q history "$ini" "$dir/own.hit" load 1 | tr '\n' ' ')" = "hits 1 0 " ] || bad "own.hit does not load record 0"
# Truncated, it is refused and left as it is.
head -c $((3328 + 5 + bytes - 1)) "$dir/own.hit" >"$dir/short.hit"
out=$(q history "$ini" "$dir/short.hit" list 2>/dev/null); rc=$?
[ $rc = 2 ] && echo "$out" | grep -q "^error 182: " || bad "short.hit: exit $rc, $out"

# Bookmarks: save, merge, load; a file of another data set.
l="$dir/b.lst"
printf '1\n5\n' | q bookmarks "$ini" "$l" save >/dev/null || bad "bookmarks save"
[ "$(wc -c <"$l")" = $((12 + bytes)) ] || bad "b.lst has $(wc -c <"$l") bytes"
printf '7\n' | q bookmarks "$ini" "$l" save merge >/dev/null || bad "bookmarks merge"
[ "$(q bookmarks "$ini" "$l" | tr '\n' ' ')" = "hits 3 1 5 7 " ] || bad "bookmarks: $(q bookmarks "$ini" "$l" | tr '\n' ' ')"
# No record marked: a message, nothing written, the file as it was.
cp "$l" "$dir/b-before.lst"
out=$(q bookmarks "$ini" "$l" save </dev/null 2>/dev/null); rc=$?
[ $rc = 2 ] && echo "$out" | grep -q "^error 214: " || bad "nothing marked: exit $rc, $out"
cmp -s "$l" "$dir/b-before.lst" || bad "saving no marks changed the file"
q bookmarks "$ini" "$dir/none.lst" save </dev/null >/dev/null 2>&1
[ ! -e "$dir/none.lst" ] || bad "saving no marks wrote a file"
printf '\377\377\377\377\001\000\000\000\003\000\000\000\200' >"$dir/other.lst"
out=$(q bookmarks "$ini" "$dir/other.lst" 2>/dev/null); rc=$?
[ $rc = 2 ] && echo "$out" | grep -q "^error 213: " || bad "other.lst: exit $rc, $out"
exit $fail
