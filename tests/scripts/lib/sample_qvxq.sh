# Sourced by the script tests that ask qvxq about the sample: sets `build`
# (the native qvxbuild; beside the Windows build it comes from build/native
# or build/native-asan) and `qvxq` (runs qvxq, or qvxq.exe under Wine), or
# fails when this build lacks them. Needs bin, src and win.
if [ "$win" = 1 ]; then
    [ -f "$bin/qvxq.exe" ] || { echo "no qvxq.exe in $bin"; exit 1; }
    native=
    for b in native native-asan; do
        n="$bin/../../$b/bin"
        [ -x "$n/qvxbuild" ] && { native=$(cd "$n" && pwd); break; }
    done
    [ -n "$native" ] || { echo "no native qvxbuild beside this build (build native or native-asan first)"; exit 1; }
    build="$native/qvxbuild"
    qvxq() { "$src/cmake/wine-run.sh" "$bin/qvxq.exe" "$@"; }
else
    build="$bin/qvxbuild"
    qvxq() { "$bin/qvxq" "$@"; }
fi
