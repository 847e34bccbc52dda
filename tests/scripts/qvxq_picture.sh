#!/bin/sh
# qvxq picture on the sample (a metafile store) and on the edition-2 fixture
# tests/data/pictures2.qds (ZOL drawings before a metafile store) prints
# tests/golden/pictures.txt, paths cut to their file names; in the Windows
# build qvxq.exe under Wine prints the same.
# Args: bin dir, source dir, 1 for the Windows build.
bin="$1"
src="$2"
win="$3"
golden="$src/tests/golden/pictures.txt"
. "$src/tests/scripts/lib/sample_qvxq.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-picture.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$build" "$src/tools/sample/compounds.qds" "$dir/s" >/dev/null || { echo "qvxbuild failed"; exit 1; }
"$build" "$src/tests/data/pictures2.qds" "$dir/z" >/dev/null || { echo "qvxbuild failed"; exit 1; }
{
    for r in 0 1 2; do
        echo "= sample $r"
        qvxq -m "$dir/s" picture "$dir/s/compounds.ini" $r || echo "exit $?"
    done
    for r in 0 1 2 3; do
        echo "= pictures2 $r"
        qvxq -m "$dir/z" picture "$dir/z/pics2.ini" $r || echo "exit $?"
    done
} | sed 's|^path .*[/\\]|path |' >"$dir/out.txt"
if ! cmp -s "$dir/out.txt" "$golden"; then
    echo "qvxq picture differs from $golden:"
    diff "$golden" "$dir/out.txt" | head -20
    exit 1
fi
echo "OK: pictures of the sample and the edition-2 fixture"
