#!/bin/bash
# Sets up and runs every test: native under ASan+UBSan, the Windows build
# under Wine on Xvfb, the fuzzers briefly; builds the benchmarks.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/setup.sh || { echo "setup failed"; exit 1; }
jobs=$(nproc)
status=0
summary=()

# Each test skipped in a ctest run (a GoogleTest skip, in a test entry of its
# own or inside a whole test program) with the reason it gave.
skipped_tests() {  # build-dir
  awk '/^\[ RUN      \] / { test = $4 }
       / Skipped$/ { getline reason; print "skipped " test ": " reason }' \
    "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u
}

run_ctest() {  # name build-dir [ctest options]
  local log
  log=$(mktemp)
  ctest --test-dir "$2" --output-on-failure -j "$jobs" --timeout 600 "${@:3}" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summary+=("$1: $(grep -E 'tests passed|tests failed' "$log" | tail -1)")
  while IFS= read -r line; do summary+=("$1: $line"); done < <(skipped_tests "$2")
  [ "$rc" = 0 ] || { status=1; summary+=("$1: ctest exit $rc"); }
  rm -f "$log"
}

echo "=== native-asan: build"
if cmake --preset native-asan >/dev/null && cmake --build build/native-asan -j "$jobs"; then
  echo "=== native-asan: tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 run_ctest native-asan build/native-asan
else
  status=1; summary+=("native-asan: BUILD FAILED")
fi

echo "=== native: build (benchmarks)"
if ! { cmake --preset native >/dev/null && cmake --build build/native -j "$jobs"; }; then
  status=1; summary+=("native: BUILD FAILED")
fi

echo "=== fuzz: build and short runs"
if cmake --preset fuzz >/dev/null && cmake --build build/fuzz -j "$jobs"; then
  # Fuzzers run side by side, a few at a time; results are read in order.
  # Each fuzzer runs in a folder of its own (what its code writes beside
  # it goes there); a crashing input is kept in build/fuzz.
  fuzzone() {
    local f=$1 n corpus work
    n=$(basename "$f" _fuzz)
    corpus=$(mktemp -d)
    work=$(mktemp -d)
    [ -d "tests/fuzz/corpus/$n" ] && cp -r "tests/fuzz/corpus/$n/." "$corpus/"
    if (cd "$work" && "$root/$f" -seed=1 -runs=200000 -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
          -artifact_prefix="$root/build/fuzz/$n-" "$corpus") >"build/fuzz/$n.log" 2>&1; then
      echo clean >"build/fuzz/$n.result"
    else
      echo failed >"build/fuzz/$n.result"
    fi
    rm -rf "$corpus" "$work"
  }
  fuzzjobs=$(( (jobs + 1) / 2 ))
  rm -f build/fuzz/*.result
  for f in build/fuzz/bin/*_fuzz; do
    [ -x "$f" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$fuzzjobs" ]; do wait -n || true; done
    fuzzone "$f" &
  done
  wait
  for f in build/fuzz/bin/*_fuzz; do
    [ -x "$f" ] || continue
    n=$(basename "$f" _fuzz)
    if [ "$(cat "build/fuzz/$n.result" 2>/dev/null)" = clean ]; then
      summary+=("fuzz $n: clean")
    else
      status=1; summary+=("fuzz $n: FAILED (build/fuzz/$n.log)"); tail -40 "build/fuzz/$n.log"
    fi
  done
else
  status=1; summary+=("fuzz: BUILD FAILED")
fi

echo "=== win32: build"
if cmake --preset win32 >/dev/null && cmake --build build/win32 -j "$jobs"; then
  echo "=== win32: display and Wine prefix"
  if disp=$(bash tools/xvfb.sh); then
    export DISPLAY=${disp% *}
    xpid=${disp#* }
    echo "Xvfb on $DISPLAY"
    if bash tools/wine-prefix.sh build/win32; then
      echo "=== win32: tests under Wine"
      export QVX_WINEPREFIX="$root/build/win32/wineprefix"
      # A Windows test program that fails runs once more, and the failure
      # stays in the log: a safety net for the driver tests' timing on a
      # loaded machine, not a cure for a test that fails.
      run_ctest win32 build/win32 --repeat until-pass:2
      WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
    else
      status=1; summary+=("win32: WINE PREFIX FAILED")
    fi
    kill "$xpid" 2>/dev/null || true
  else
    status=1; summary+=("win32: NO DISPLAY")
  fi
else
  status=1; summary+=("win32: BUILD FAILED")
fi

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
if [ "$status" = 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
