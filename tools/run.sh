#!/bin/bash
# Sets up, builds the Windows program and the sample dictionary, and runs it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
cmake --preset win32 >/dev/null
# What running needs; the tests and benchmarks are built by tools/test-all.sh.
cmake --build build/win32 -j "$(nproc)" --target qvx vug wylengl32 qvxspec qvxbuild
if [ -x tools/demo.sh ]; then exec bash tools/demo.sh "$@"; fi
echo "The program is built in build/win32/bin; the demo comes with the sample dictionary."
