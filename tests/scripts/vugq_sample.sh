#!/bin/sh
# vugq on the sample: every compound's SMILES, searched --exact, finds its
# own record and nothing else (no two sample compounds share a
# constitution); a few substructure queries find what a chemist expects;
# a bad query exits with 2; the search cache the builder writes answers as
# the drawings do.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in vugq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-vugq.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$dir" >/dev/null || { echo "qvxbuild failed"; exit 1; }
lib="$dir/compounds"
fail=0
r=0
grep '^smiles = ' "$src/tools/sample/compounds.qds" | sed 's/^smiles = //' >"$dir/smiles.txt"
while IFS= read -r s; do
    got=$("$bin/vugq" search "$lib" "$s" --exact | awk 'NR == 1 { n = $2 } NR == 2 { r = $1 } END { print n " " r }')
    if [ "$got" != "1 $r" ]; then
        echo "record $r: $s --exact gives: $got"
        fail=1
    fi
    r=$((r + 1))
done <"$dir/smiles.txt"
[ "$r" -gt 150 ] || { echo "only $r SMILES"; exit 1; }
# Substructure: query, then the expected titles (sorted, joined by |).
while IFS=';' read -r q want; do
    got=$("$bin/vugq" search "$lib" "$q" | tail -n +2 | cut -d' ' -f2- | LC_ALL=C sort | paste -sd'|' -)
    if [ "$got" != "$want" ]; then
        echo "$q: got '$got', want '$want'"
        fail=1
    fi
done <<'TABLE'
c1ccoc1;Furan
c1cc[nH]c1;Indole|Pyrrole
c1ccsc1;Thiophene
[OH-];Potassium hydroxide|Sodium hydroxide
[NH4+];Ammonium nitrate
[SH2];Hydrogen sulfide
TABLE
# The builder writes the search cache; without it the answers are the same.
[ -f "$lib.vgs" ] || { echo "qvxbuild wrote no $lib.vgs"; fail=1; }
for q in c1ccccc1 'CC(=O)[OH]' C1CCCCC1 c1ccncc1; do
    "$bin/vugq" search "$lib" "$q" >"$dir/cached.txt"
    mv "$lib.vgs" "$dir/aside.vgs"
    "$bin/vugq" search "$lib" "$q" >"$dir/drawn.txt"
    mv "$dir/aside.vgs" "$lib.vgs"
    cmp -s "$dir/cached.txt" "$dir/drawn.txt" || { echo "$q: the cache answers otherwise"; fail=1; }
done
"$bin/vugq" search "$lib" 'C1CC' >/dev/null
[ $? -eq 2 ] || { echo "a bad query does not exit with 2"; fail=1; }
[ $fail -eq 0 ] && echo "OK: $r compounds found by their own SMILES"
exit $fail
