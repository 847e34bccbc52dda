#!/bin/bash
# A PDF printer (CUPS with cups-pdf) of its own for one run of the program
# or its tests. Other runs on this machine may use CUPS at the same time:
# cupsd is started only when none answers, and only a cupsd started here is
# stopped (by its pid); each run gets its own queue and output folder.
#   cups-pdf.sh start DIR   makes queue qvx-<id> printing into DIR/pdf; prints
#                           "QUEUE PDFDIR"; its state is kept in DIR/cups.state
#   cups-pdf.sh stop DIR    removes that queue (and stops cupsd when it started
#                           it and no other run's queue is left on it)
# Fails (exit 1, with the reason) where the printer cannot be set up.
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: cups-pdf.sh start|stop DIR" >&2; exit 2; }
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
state="$dir/cups.state"
conf=/etc/cups
running() { lpstat -r 2>/dev/null | grep -q "is running"; }

case "$cmd" in
start)
  for t in cupsd lpadmin lpstat; do
    command -v "$t" >/dev/null || [ -x "/usr/sbin/$t" ] || { echo "cups-pdf: no $t (install cups)" >&2; exit 1; }
  done
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$ppd" ] || { echo "cups-pdf: no cups-pdf PPD (install printer-driver-cups-pdf)" >&2; exit 1; }
  mkdir -p "$dir/pdf"
  dir=$(readlink -f "$dir")
  pid=""
  if ! running; then
    $SUDO /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 50); do running && break; sleep 0.1; done
    running || { echo "cups-pdf: cupsd does not answer" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
  fi
  id="$(basename "$dir" | tr -c 'a-zA-Z0-9\n' '_' | cut -c1-20)$$"
  queue="qvx-$id"
  # cups-pdf reads cups-pdf-NAME.conf for the device cups-pdf:/NAME. Its log
  # (DIR/log/cups-pdf-QUEUE_log, with the debug lines that give Ghostscript's
  # exit status: "ghostscript has finished: N") stays with the run.
  mkdir -p "$dir/log"
  printf 'Out %s\nAnonDirName %s\nLabel 0\nTitlePref 1\nLog %s\nLogType 7\n' "$dir/pdf" "$dir/pdf" "$dir/log" |
    $SUDO tee "$conf/cups-pdf-$queue.conf" >/dev/null
  chmod 777 "$dir/pdf" "$dir/log"
  if ! $SUDO /usr/sbin/lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>"$dir/lpadmin.err"; then
    echo "cups-pdf: lpadmin failed: $(cat "$dir/lpadmin.err")" >&2
    $SUDO rm -f "$conf/cups-pdf-$queue.conf"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    exit 1
  fi
  printf '%s %s %s\n' "$queue" "$dir/pdf" "$pid" >"$state"
  echo "$queue $dir/pdf"
  ;;
stop)
  [ -f "$state" ] || exit 0
  read -r queue pdf pid <"$state" || true
  $SUDO /usr/sbin/lpadmin -x "$queue" 2>/dev/null || true
  $SUDO rm -f "$conf/cups-pdf-$queue.conf"
  # A cupsd started here may serve other runs' queues by now: it is left
  # running for them then.
  if [ -n "${pid:-}" ] && ! lpstat -p 2>/dev/null | grep -q '^printer qvx-'; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state"
  ;;
*)
  echo "usage: cups-pdf.sh start|stop DIR" >&2; exit 2 ;;
esac
