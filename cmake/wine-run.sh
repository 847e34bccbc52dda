#!/bin/sh
# Runs a Windows program of the win32 build under Wine with the build's private prefix.
: "${QVX_WINEPREFIX:=$(dirname "$(dirname "$(readlink -f "$1")")")/wineprefix}"
export WINEPREFIX="$QVX_WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8
exec wine "$@"
