# Sourced by the script tests that ask qvxq about the sample: sets `build`
# (the native qvxbuild; beside the Windows build it comes from build/native
# or build/native-asan) and `qvxq` (runs qvxq, or qvxq.exe under Wine with
# its CRs dropped), or exits 77 when this build cannot. Needs bin, src, win.
if [ "$win" = 1 ]; then
    [ -f "$bin/qvxq.exe" ] || { echo "no qvxq.exe"; exit 77; }
    native=
    for b in native native-asan; do
        n="$bin/../../$b/bin"
        [ -x "$n/qvxbuild" ] && { native=$(cd "$n" && pwd); break; }
    done
    [ -n "$native" ] || { echo "no native qvxbuild beside this build"; exit 77; }
    build="$native/qvxbuild"
    qvxq() { "$src/cmake/wine-run.sh" "$bin/qvxq.exe" "$@" | tr -d '\r'; }
else
    build="$bin/qvxbuild"
    qvxq() { "$bin/qvxq" "$@"; }
fi
