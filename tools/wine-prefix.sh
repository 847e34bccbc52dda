#!/bin/bash
# Makes (once) the private 32-bit Wine prefix of a win32 build folder and
# starts a persistent wineserver for it. Usage: wine-prefix.sh BUILD_DIR
# (the prefix is BUILD_DIR/wineprefix, or QVX_WINEPREFIX when set). End the
# server with: WINEPREFIX=PREFIX wineserver -k
set -euo pipefail
build=$(readlink -f "$1")
export WINEPREFIX="${QVX_WINEPREFIX:-$build/wineprefix}" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/.qvx-ready" ]; then
  rm -rf "$WINEPREFIX"
  echo "=== making the Wine prefix $WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  reg=$(mktemp --suffix=.reg)
  cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"
REG
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  rm -f "$reg"
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-prefix: could not make $WINEPREFIX" >&2; exit 1; }
  touch "$WINEPREFIX/.qvx-ready"
fi
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
