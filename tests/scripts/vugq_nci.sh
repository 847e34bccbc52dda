#!/bin/sh
# vugq over the real structures of tools/sample/nci.qds: the queries a
# chemist types first (substituents on aromatic atoms, any bonds, nitro
# written both ways, a phosphazene) find as many records as RDKit finds
# with the same query as SMARTS (tools/vug/rdkit_compare.py --more), and
# the few-hit ones the records named; the nitro group alone and a
# perchlorate written either way find the same; every record's own SMILES
# finds it with --exact.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in vugq qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-vugq-nci.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$bin/qvxbuild" "$src/tools/sample/nci.qds" "$dir" >/dev/null || { echo "qvxbuild failed"; exit 1; }
lib="$dir/nci"
fail=0
n=0
# query;hits;the first records' titles (up to three, in record order, joined by |)
while IFS=';' read -r q hits first; do
    n=$((n + 1))
    out=$("$bin/vugq" search "$lib" "$q")
    rc=$?
    got=$(echo "$out" | sed -n '1s/^hits //p')
    titles=$(echo "$out" | tail -n +2 | head -n 3 | cut -d' ' -f2- | paste -sd'|' -)
    if [ $rc -ne 0 ] || [ "$got" != "$hits" ] || [ "$titles" != "$first" ]; then
        echo "$q: exit $rc, $got hits ($titles), want $hits ($first)"
        fail=1
    fi
done <<'TABLE'
c[OH];525;NSC 3|NSC 6|NSC 11
cO[CH3];213;NSC 40|NSC 42|NSC 44
c[CH]=O;35;NSC 15|NSC 413|NSC 449
cS(=O)(=O)c;19;NSC 208|NSC 410|NSC 1050
[CH3]n;77;NSC 650|NSC 1189|NSC 1395
c1~c~c~c~c~c1;2914;NSC 2|NSC 3|NSC 5
c1ccccc1N(=O)=O;330;NSC 3|NSC 8|NSC 28
c1ccccc1[N+](=O)[O-];330;NSC 3|NSC 8|NSC 28
c1ccn(=O)cc1;1;NSC 4483
c1cc[n+]([O-])cc1;1;NSC 4483
P=N;1;NSC 2667
[N+](=O)[O-];414;NSC 3|NSC 4|NSC 8
N(=O)=O;414;NSC 3|NSC 4|NSC 8
O=N=O;414;NSC 3|NSC 4|NSC 8
OCl(=O)(=O)=O;1;NSC 879
O[Cl+3]([O-])([O-])[O-];1;NSC 879
TABLE
# The nitro group alone finds the very records of its charge-separated form.
"$bin/vugq" search "$lib" '[N+](=O)[O-]' >"$dir/nitro.txt"
for q in 'N(=O)=O' 'O=N=O'; do
    "$bin/vugq" search "$lib" "$q" | cmp -s - "$dir/nitro.txt" || { echo "$q: not the records of [N+](=O)[O-]"; fail=1; }
done

# Every record's own SMILES (structure r is record r) finds it, whole.
grep '^smiles = ' "$src/tools/sample/nci.qds" | sed 's/^smiles = //' | awk '{ print NR - 1 "\t" $0 }' >"$dir/smiles.tsv"
records=$(wc -l <"$dir/smiles.tsv")
[ "$records" -eq 4923 ] || { echo "$records SMILES in nci.qds"; fail=1; }
(cd "$dir" && split -n l/4 smiles.tsv lane.)
for lane in "$dir"/lane.*; do
    while IFS="$(printf '\t')" read -r r s; do
        "$bin/vugq" search "$lib" "$s" --exact | grep -q "^$r " || echo "record $r: $s is not found by itself (--exact)"
    done <"$lane" >"$lane.out" &
done
wait
cat "$dir"/lane.*.out
for out in "$dir"/lane.*.out; do [ -s "$out" ] && fail=1; done
[ $fail -eq 0 ] && echo "OK: $n queries"
exit $fail
