#!/bin/sh
# qvxq toc and browse --toc on the TOC fixture: the offered types and their
# entries, codes' long names with accents decoded and marks gone, and a TOC
# type list with its codes kept; a missing type list.
# Arguments: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"; src="$2"; win="$3"
out="${TMPDIR:-/tmp}/qvx-toc.$$"
trap 'rm -rf "$out"' EXIT
"$bin/qvxbuild" "$src/tests/data/toc.qds" "$out" >/dev/null || { echo "qvxbuild failed"; exit 1; }
ini="$out/toc.ini"
fail=0
tab=$(printf '\t')
# check COMMAND EXPECTED-OUTPUT ARGS...: the whole answer, lines separated by '|'.
check() {
    cmd="$1"; want=$(printf '%s' "$2" | tr '|' '\n'); shift 2
    got=$("$bin/qvxq" "$cmd" "$ini" "$@")
    [ "$got" = "$want" ] || { printf 'qvxq %s %s:\n%s\nwanted:\n%s\n' "$cmd" "$*" "$got" "$want"; fail=1; }
}
check toc "type A 1 Alphabetical|type B 0 Biological|type N 1 Natural products|type P 0 Pharmaceuticals|\
type V 0 Vitamins|type X 0 Index|entry A B Abbey|entry A C Acids|entry N A Amines|entry N B Bases|entry N C Colours"
e5=$(printf '\345')
check toc "Abbey AB0001 Abbey works ${e5}cole no. 1|Amines NA0001 Primary amines and salts|none|Colours NC0002 Pigments" \
    AB0001 NA0001 ZZ0000 NC0002
check browse "terms 155|3${tab}1${tab}NB0001${tab}Bases NB0001 Natural base no. 1|4${tab}1${tab}NB0002${tab}Bases NB0002 Natural base no. 2" \
    TOC NB 2 --toc N
check browse "terms 155|153${tab}1${tab}NC0001${tab}Colours NC0001 Natural dyes of plants|154${tab}1${tab}NC0002${tab}Colours NC0002 Pigments" \
    TOC zzz 2 --toc N
check browse "terms 3|0${tab}1${tab}AB0001${tab}Abbey AB0001 Abbey works ${e5}cole no. 1" TOC "" 1 --toc A
# The first list holds every code, without long names.
check browse "terms 158|0${tab}1${tab}AB0001" "TOC Words" "" 1
"$bin/qvxq" browse "$ini" Name "" 1 --toc N 2>/dev/null; [ $? = 1 ] || { echo "--toc on another index is accepted"; fail=1; }
"$bin/qvxq" browse "$ini" TOC "" 1 --toc Q 2>/dev/null; [ $? = 1 ] || { echo "--toc Q is accepted"; fail=1; }
# Without the type list: message 80 with its path, exit 2.
rm "$out/TOCN.TYP"
err=$("$bin/qvxq" toc "$ini" 2>&1 >/dev/null); rc=$?
[ $rc = 2 ] || { echo "a missing type list exits $rc"; fail=1; }
case "$err" in "message 80: "*TOCN.TYP*) ;; *) echo "a missing type list says: $err"; fail=1 ;; esac
exit $fail
