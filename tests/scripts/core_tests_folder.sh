#!/bin/sh
# The core tests write only into their own temporary folders: run shuffled
# under three seeds (side by side), each from an empty folder of its own,
# they pass and leave that folder empty.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
[ -x "$bin/core_tests" ] || { echo "no core_tests in $bin"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-corefolder.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
for seed in 11 12 13; do
    mkdir "$dir/$seed"
    (cd "$dir/$seed" && "$bin/core_tests" --gtest_shuffle --gtest_random_seed=$seed >"$dir/$seed.log" 2>&1
     echo $? >"$dir/$seed.rc") &
done
wait
for seed in 11 12 13; do
    if [ "$(cat "$dir/$seed.rc")" != 0 ]; then
        echo "FAIL: seed $seed: the core tests failed"
        grep -B2 -A6 "Failure\|FAILED" "$dir/$seed.log" | head -30
        fail=1
    fi
    left=$(ls -A "$dir/$seed")
    [ -z "$left" ] || { echo "FAIL: seed $seed left in the folder it ran from: $left"; fail=1; }
done
[ $fail = 0 ] && echo OK
exit $fail
