#!/bin/bash
# Sets up, builds the Windows program and the sample dictionary, and runs it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
cmake --preset win32 >/dev/null
cmake --build build/win32 -j "$(nproc)"
if [ -x tools/demo.sh ]; then exec bash tools/demo.sh "$@"; fi
echo "The program is built in build/win32/bin; the demo comes with the sample dictionary."
