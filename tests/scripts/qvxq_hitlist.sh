#!/bin/sh
# qvxq hitlist on the sample dictionary: all records without rows, a
# search's hits, pages at the start and the end, and bad input refused.
# Args: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"
out="${TMPDIR:-/tmp}/qvx-hitlist.$$"
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$out" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$out/compounds.ini"
fail=0
check() {  # what, got, want
    [ "$2" = "$3" ] || { echo "$1:"; echo "$2"; echo "wanted:"; echo "$3"; fail=1; }
}
check "the first page of all records" "$("$bin/qvxq" hitlist "$ini" 1 3 </dev/null)" 'hits 196
  #1       Water
  #2       Methane
  #3       Ethane'
check "past the last hit" "$("$bin/qvxq" hitlist "$ini" 195 5 </dev/null)" 'hits 196
  #195     Gold
  #196     Lead'
check "a search, from its second hit" "$(printf 'and\tName\tethan*\n' | "$bin/qvxq" hitlist "$ini" 2 3)" 'hits 10
  #2       Ethanol
  #3       Ethylene glycol
  #4       Acetaldehyde'
check "no lines asked" "$("$bin/qvxq" hitlist "$ini" 7 0 </dev/null)" 'hits 196'
printf 'and\tName\t(water\n' | "$bin/qvxq" hitlist "$ini" 1 1 >/dev/null; [ $? = 2 ] || { echo "a failing row: not exit 2"; fail=1; }
for a in "0 1" "x 1" "1 -1" "1 2x"; do
    "$bin/qvxq" hitlist "$ini" $a </dev/null >/dev/null 2>&1 && { echo "taken: $a"; fail=1; }
done
[ $fail = 0 ] && echo "OK"
exit $fail
