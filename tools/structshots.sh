#!/bin/bash
# Paints structures of the sample dictionary through GDI (qvxq.exe paint
# --bmp under Wine on a fresh Xvfb) and saves each as a PNG, three times
# its size: benzene, ethanol, caffeine, aspirin, cholesterol, glucose,
# sodium chloride, ammonium nitrate and ferrocene, or the records named.
# Needs the native and the Windows builds.
# Usage: tools/structshots.sh [OUTDIR] [NAME ...]   (OUTDIR: build/win32/structshots)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(readlink -f "${1:-build/win32/structshots}")
[ $# -gt 0 ] && shift
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("Benzene" "Ethanol" "Caffeine" "Aspirin" "Cholesterol" "Glucose"
                                  "Sodium chloride" "Ammonium nitrate" "Ferrocene")
qvxq=build/win32/bin/qvxq.exe
build=
for b in native native-asan; do [ -x "build/$b/bin/qvxbuild" ] && { build="build/$b/bin/qvxbuild"; break; }; done
[ -f "$qvxq" ] && [ -n "$build" ] || { echo "structshots: build native and win32 first" >&2; exit 1; }
mkdir -p "$out"
set="$out/sample"
"$build" tools/sample/compounds.qds "$set" >/dev/null
read -r DISPLAY xpid < <(bash tools/xvfb.sh)
export DISPLAY
trap 'kill "$xpid" 2>/dev/null || true' EXIT
bash tools/wine-prefix.sh build/win32 >/dev/null
export QVX_WINEPREFIX="$root/build/win32/wineprefix"
for name in "${names[@]}"; do
  # The record's number: the order of its NAME among the records.
  r=$(grep '^NAME = ' tools/sample/compounds.qds | grep -n -x "NAME = $name" | head -1 | cut -d: -f1)
  [ -n "$r" ] || { echo "structshots: no record $name" >&2; exit 1; }
  file=$(echo "$name" | tr 'A-Z ' 'a-z_')
  cmake/wine-run.sh "$qvxq" paint "$set/compounds.ini" $((r - 1)) --bmp "$out/$file.bmp" >/dev/null
  convert "$out/$file.bmp" -alpha off -scale 300% "$out/$file.png"
  rm -f "$out/$file.bmp"
  echo "structshots: $out/$file.png"
done
WINEPREFIX="$QVX_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
