#!/bin/sh
# The layer check on small trees of its own: each case writes one file that
# includes one header, and the check must pass, or fail naming that file and
# its line.
# Args: bin folder, source folder, 1 for the Windows build.
src="$2"
check="$src/tests/scripts/layer_check.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-layers.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT

fail=0
n=0
# case FILE INCLUDE-LINE WANT: WANT is "pass" or the message part expected
case_() {
    n=$((n + 1))
    t="$dir/t$n"
    mkdir -p "$t/support" "$(dirname "$t/$1")"
    printf '#pragma once\n' >"$t/support/host.h"
    printf '// a fixture\n#include <string>\n%s\nint x;\n' "$2" >"$t/$1"
    out=$(sh "$check" - "$t" 0 2>&1)
    rc=$?
    if [ "$3" = pass ]; then
        [ $rc = 0 ] || { echo "case $n ($1: $2): failed: $out"; fail=1; }
    else
        [ $rc = 1 ] || { echo "case $n ($1: $2): exit $rc, not 1: $out"; fail=1; }
        echo "$out" | grep -qF "$1:3: $3" || { echo "case $n ($1: $2): no \"$1:3: $3\" in: $out"; fail=1; }
    fi
}

case_ textdb/lookup.cpp '#include "support/host.h"' pass
case_ textdb/lookup.cpp '#include "textdb/keyform.h"' pass
case_ textdb/lookup.cpp '#include "config/ini.h"' pass
case_ shell/win32/mainwnd.cpp '#include "support/win32/host_win32.h"' pass
case_ shell/win32/mainwnd.cpp '#include <windows.h>' pass
case_ tools/qvxq/main.cpp '#include "shell/startup.h"' pass
case_ support/resource.cpp '#include "resources/strings/all.inc"' pass
case_ textdb/lookup.cpp '#include "shell/ini.h"' 'layer textdb includes "shell/ini.h" of layer shell above it'
case_ support/sgmltext.cpp '#include "platform/qvxsgml.h"' 'layer support includes "platform/qvxsgml.h" of layer platform above it'
case_ config/ini.cpp '#include "../textdb/specfile.h"' 'layer config includes "../textdb/specfile.h" of layer textdb above it'
case_ support/win32/langdialog.cpp '#include "platform/win32/host_win32.h"' 'layer support includes'
case_ textdb/flatstore.cpp '#include "textdb/win32/maskchoice.h"' 'portable code includes the Windows header'
case_ platform/qvxdll.cpp '#include <windows.h>' 'portable code includes'
case_ print/report.h '#include "tools/lib/dataset.h"' 'layer print includes "tools/lib/dataset.h" of layer tools above it'

# circle WANT FILE:INCLUDE ...: each FILE holds its one include; WANT "pass"
# or the circle's files as the check names them, in any order.
circle() {
    n=$((n + 1))
    t="$dir/t$n"
    want=$1
    shift
    for f in "$@"; do
        file=${f%%:*}
        mkdir -p "$(dirname "$t/$file")"
        printf '#pragma once\n#include "%s"\n' "${f#*:}" >"$t/$file"
    done
    out=$(sh "$check" - "$t" 0 2>&1)
    rc=$?
    if [ "$want" = pass ]; then
        [ $rc = 0 ] || { echo "circle case $n ($*): failed: $out"; fail=1; }
    else
        [ $rc = 1 ] || { echo "circle case $n ($*): exit $rc, not 1: $out"; fail=1; }
        got=$(echo "$out" | sed -n 's/.*: include circle: \(.*\) use each other$/\1/p' | tr ' ' '\n' | sort | tr '\n' ' ')
        [ "$got" = "$(echo "$want" | tr ' ' '\n' | sort | tr '\n' ' ')" ] || { echo "circle case $n ($*): not the circle \"$want\": $out"; fail=1; }
    fi
}

# a header and its .cpp are one file: x.cpp -> y.h, y.cpp -> x.h is a circle
circle 'search/x search/y' search/x.cpp:search/y.h search/y.cpp:search/x.h
circle 'structures/win32/a structures/win32/b structures/win32/c' structures/win32/a.cpp:structures/win32/b.h \
    structures/win32/b.cpp:structures/win32/c.h structures/win32/c.h:structures/win32/a.h
circle 'search/x search/y' search/x.h:y.h search/y.h:x.h
# a chain, files of two folders, and one shared header are no circle
circle pass search/x.cpp:search/y.h search/y.cpp:search/z.h search/z.cpp:support/z.h
circle pass tools/a/x.cpp:tools/b/y.h tools/b/y.cpp:tools/a/x.h
circle pass search/x.cpp:search/s.h search/y.cpp:search/s.h search/s.h:support/z.h
# one that was there before the check passes while it grows no larger
circle pass textdb/specfile.cpp:textdb/masks.h textdb/masks.cpp:textdb/specfile.h
circle 'textdb/specfile textdb/masks textdb/extra' textdb/specfile.cpp:textdb/masks.h textdb/masks.cpp:textdb/extra.h \
    textdb/extra.cpp:textdb/specfile.h

[ $fail = 0 ] && echo "OK: $n cases"
exit $fail
