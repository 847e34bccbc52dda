#!/bin/bash
# Installs the packages the project needs (Debian, as root).
#   setup.sh       everything: builds, tests, fuzzers, benchmarks, the demo
#   setup.sh run   only what building and running the program needs
#   setup.sh --dev everything and the developer tools CI never uses
#                  (python3-rdkit and rdkit-data for tools/sample/structures.py
#                  and tools/vug/rdkit_compare.py)
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
run_pkgs=(cmake ninja-build python3 googletest
          g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
          fontforge-nox python3-fontforge fonts-dejavu-core
          wine wine32:i386 xvfb xauth x11-utils imagemagick fonts-liberation
          cups printer-driver-cups-pdf)
test_pkgs=(g++ zlib1g-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
           libreoffice-writer-nogui poppler-utils libsqlite3-dev sqlite3)
pkgs=("${run_pkgs[@]}")
[ "${1:-}" = run ] || pkgs+=("${test_pkgs[@]}")
[ "${1:-}" = --dev ] && pkgs+=(python3-rdkit rdkit-data)
missing=()
dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "=== installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" </dev/null
fi
