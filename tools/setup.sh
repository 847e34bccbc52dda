#!/bin/bash
# Installs every package the builds, the tests and the demo need (Debian, as root).
# --dev adds the developer tools CI never uses (python3-rdkit for
# tools/sample/structures.py).
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
pkgs=(cmake ninja-build g++ zlib1g-dev libgtest-dev googletest libbenchmark-dev
      clang libclang-rt-14-dev
      g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
      wine wine32:i386 xvfb xauth x11-utils imagemagick fonts-liberation
      libreoffice-writer-nogui poppler-utils
      fontforge-nox python3-fontforge fonts-dejavu-core)
[ "${1:-}" = --dev ] && pkgs+=(python3-rdkit)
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
