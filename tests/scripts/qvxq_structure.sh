#!/bin/sh
# qvxq structure prints every sample record's structures exactly as the
# golden file tests/golden/sample_structures.txt holds them; in the Windows
# build qvxq.exe under Wine prints the same bytes. The sample is built by the
# native qvxbuild (beside the Windows build, from build/native or
# build/native-asan).
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
win="$3"
golden="$src/tests/golden/sample_structures.txt"
. "$src/tests/scripts/lib/sample_qvxq.sh"
query() { qvxq structure "$@"; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-structure.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$build" "$src/tools/sample/compounds.qds" "$dir" >/dev/null || { echo "qvxbuild failed"; exit 1; }
n=$(grep -c '^\[record\]' "$src/tools/sample/compounds.qds")
r=0
while [ $r -lt "$n" ]; do
    query "$dir/compounds.ini" $r || { echo "record $r failed"; exit 1; }
    r=$((r + 1))
done >"$dir/out.txt"
if ! cmp -s "$dir/out.txt" "$golden"; then
    echo "qvxq structure differs from $golden:"
    diff "$golden" "$dir/out.txt" | head -20
    exit 1
fi
echo "OK: $(grep -c '^structure ' "$dir/out.txt") structures of $n records"
