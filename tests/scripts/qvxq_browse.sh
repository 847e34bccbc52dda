#!/bin/sh
# qvxq browse on the sample dictionary: pages of its browse lists after a
# typed term, and a list that does not open.
# Arguments: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"; win="$3"
out="${TMPDIR:-/tmp}/qvx-browse.$$"
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$out" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$out/compounds.ini"
fail=0
tab=$(printf '\t')
# check EXPECTED-OUTPUT ARGS...: the whole answer, lines separated by '|'.
check() {
    want=$(printf '%s' "$1" | tr '|' '\n'); shift
    got=$("$bin/qvxq" browse "$ini" "$@")
    [ "$got" = "$want" ] || { printf 'qvxq browse %s:\n%s\nwanted:\n%s\n' "$*" "$got" "$want"; fail=1; }
}
check "terms 175|101${tab}1${tab}100.09|102${tab}1${tab}100.20" "Molecular weight" 100 2
check "terms 175|108${tab}4${tab}106.17" "Molecular weight" 106.17 1
check "terms 176|1${tab}1${tab}-248.6" "Melting point" -250 1
check "terms 176|0${tab}1${tab}-259.2|1${tab}1${tab}-248.6" "Melting point" - 2
check "terms 196|27${tab}1${tab}1,3-Butadiene" Name butadiene 1
check "terms 196|19${tab}1${tab}Benzaldehyde|20${tab}1${tab}Benzene" Name "  benz" 2
check "terms 196|0${tab}1${tab}Acetaldehyde" Name "" 1 --second
check "terms 196|194${tab}1${tab}Zinc|195${tab}1${tab}Zinc oxide" Name zzz 2
check "terms 175|101${tab}1${tab}100.09" 5 100 1
# A list the data set does not have: message 188 with the path, exit 2.
err=$("$bin/qvxq" browse "$ini" Formula a 1 2>&1 >/dev/null); rc=$?
[ $rc = 2 ] || { echo "a missing list exits $rc"; fail=1; }
case "$err" in "message 188: "*compounds.w02*) ;; *) echo "a missing list says: $err"; fail=1 ;; esac
"$bin/qvxq" browse "$ini" Nowhere a 1 2>/dev/null && { echo "an unknown caption is accepted"; fail=1; }
"$bin/qvxq" browse "$ini" Name a 0 2>/dev/null && { echo "N 0 is accepted"; fail=1; }
exit $fail
