#!/bin/sh
# The program without any printer: the reports' Print Setup (command 283)
# says "No printer is available..." and opens no dialog. Wine takes its
# printers from CUPS into the prefix, and queues of other runs come and go on
# this machine: the test runs in a prefix of its own, made with CUPS out of
# reach, and fails when that prefix sees a printer all the same.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/win_tests.exe" ] || { echo "no win_tests.exe in $bin"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-noprinter.XXXXXX") || exit 1
xvfb=$(bash "$src/tools/xvfb.sh") || { echo "no X server for Wine (Xvfb)"; rm -rf "$dir"; exit 1; }
export DISPLAY="${xvfb% *}"
export QVX_WINEPREFIX="$dir/wineprefix"
cleanup() {
    WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1
    rm -rf "$dir"
    kill "${xvfb#* }" 2>/dev/null
}
trap cleanup EXIT
export CUPS_SERVER="$dir/no-cups.sock"
unset PRINTER LPDEST
bash "$src/tools/wine-prefix.sh" "$bin/.." >/dev/null || { echo "the Wine prefix cannot be made"; exit 1; }
export QVX_NO_PRINTER=1
"$src/cmake/wine-run.sh" "$bin/win_tests.exe" --gtest_filter='PrintNoPrinter.*' >"$dir/tests.log" 2>&1
rc=$?
fail=0
[ $rc = 0 ] || { echo "FAIL: the driver test failed:"; grep -A8 "Failure\|FAILED\|Skipped" "$dir/tests.log" | head -30; fail=1; }
grep -q "Skipped" "$dir/tests.log" && { echo "FAIL: the driver test was skipped"; fail=1; }
grep -q "^\[       OK \] PrintNoPrinter" "$dir/tests.log" || { echo "FAIL: the driver test did not run"; fail=1; }
[ $fail = 0 ] && echo OK
exit $fail
