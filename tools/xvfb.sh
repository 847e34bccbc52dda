#!/bin/bash
# Starts Xvfb on a free display and prints "DISPLAY PID". Fails loudly when
# the server does not answer.
set -euo pipefail
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "xvfb: Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
num=$(tr -dc 0-9 < "$fdfile")
rm -f "$fdfile"
[ -n "$num" ] || { echo "xvfb: no display number" >&2; kill "$pid" 2>/dev/null; exit 1; }
if ! DISPLAY=":$num" xdpyinfo >/dev/null 2>&1; then
  echo "xvfb: display :$num does not answer" >&2; kill "$pid" 2>/dev/null; exit 1
fi
echo ":$num $pid"
