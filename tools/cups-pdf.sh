#!/bin/bash
# A PDF printer (CUPS with cups-pdf) of its own for one run of the program
# or its tests. Other runs on this machine may use CUPS at the same time:
# cupsd is started only when none answers, and each run gets its own queue
# and output folder. A cupsd started here is stopped by the last run to
# leave it, whichever run started it; one that was running before is never
# stopped.
#   cups-pdf.sh start DIR   makes queue qvx-<id> printing into DIR/pdf; prints
#                           "QUEUE PDFDIR"; its state is kept in DIR/cups.state
#                           ("QUEUE PDFDIR SERVER", and the pid of the cupsd
#                           this run started)
#   cups-pdf.sh stop DIR    removes that queue (and stops cupsd when a run
#                           started it and no other run is left on it)
# The runs of one CUPS server (CUPS_SERVER, else the system's) share what
# they know in QVX_CUPS_SHARED (default /tmp/qvx-cups): the pid of the cupsd
# a run started and one file per run, under a lock. QVX_CUPSD_CONF names the
# cupsd.conf for a cupsd started here (a cups-files.conf beside it is taken
# too); the system's otherwise. QVX_CUPS_OWNER is the pid of the process the
# printer is for (default: the caller); a run whose owner is gone no longer
# keeps cupsd running.
# PDFs are named after their print job's title and are readable by all (0644).
# Fails (exit 1, with the reason) where the printer cannot be set up.
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: cups-pdf.sh start|stop DIR" >&2; exit 2; }
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
state="$dir/cups.state"
# cups-pdf reads its queue's settings from here, whichever cupsd runs it.
conf=/etc/cups
running() { lpstat -r 2>/dev/null | grep -q "is running"; }

# What the runs of this server share, and its lock (held until exit).
server="${CUPS_SERVER:-system}"
shared="${QVX_CUPS_SHARED:-/tmp/qvx-cups}"
key=$(printf '%s' "$server" | tr -c 'a-zA-Z0-9' '_')
pidfile="$shared/$key.cupsd"
runs="$shared/$key.runs"
lock() {
  mkdir -p "$runs"
  chmod 1777 "$shared" "$runs" 2>/dev/null || true
  exec 9>>"$shared/$key.lock"
  flock 9
}
# The cupsd a run started, when it still runs: its pid, else nothing.
startedcupsd() {
  [ -f "$pidfile" ] || return 0
  local p
  p=$(cat "$pidfile" 2>/dev/null || true)
  [ -n "$p" ] && tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q cupsd && echo "$p"
  return 0
}
# Removes a run's queue and its settings.
dropqueue() {
  $SUDO /usr/sbin/lpadmin -x "$1" 2>/dev/null || true
  $SUDO rm -f "$conf/cups-pdf-$1.conf"
  rm -f "$runs/$1"
}

case "$cmd" in
start)
  for t in cupsd lpadmin lpstat flock; do
    command -v "$t" >/dev/null || [ -x "/usr/sbin/$t" ] || { echo "cups-pdf: no $t (install cups)" >&2; exit 1; }
  done
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$ppd" ] || { echo "cups-pdf: no cups-pdf PPD (install printer-driver-cups-pdf)" >&2; exit 1; }
  owner="${QVX_CUPS_OWNER:-$PPID}"
  mkdir -p "$dir/pdf"
  dir=$(readlink -f "$dir")
  lock
  pid=""
  if ! running; then
    args=()
    if [ -n "${QVX_CUPSD_CONF:-}" ]; then
      args=(-c "$QVX_CUPSD_CONF")
      files="$(dirname "$QVX_CUPSD_CONF")/cups-files.conf"
      [ -f "$files" ] && args+=(-s "$files")
    fi
    # Without the lock's descriptor: cupsd outlives this run.
    $SUDO /usr/sbin/cupsd -f "${args[@]}" </dev/null >/dev/null 2>&1 9>&- &
    pid=$!
    for _ in $(seq 1 50); do running && break; sleep 0.1; done
    running || { echo "cups-pdf: cupsd does not answer" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
    echo "$pid" >"$pidfile"
  fi
  id="$(basename "$dir" | tr -c 'a-zA-Z0-9\n' '_' | cut -c1-20)$$"
  queue="qvx-$id"
  # cups-pdf reads cups-pdf-NAME.conf for the device cups-pdf:/NAME. Its log
  # (DIR/log/cups-pdf-QUEUE_log, with the debug lines that give Ghostscript's
  # exit status: "ghostscript has finished: N") stays with the run. A PDF is
  # named after its job's title, readable by all.
  mkdir -p "$dir/log"
  printf 'Out %s\nAnonDirName %s\nLabel 2\nTitlePref 1\nUserUMask 0022\nAnonUMask 0022\nLog %s\nLogType 7\n' \
    "$dir/pdf" "$dir/pdf" "$dir/log" | $SUDO tee "$conf/cups-pdf-$queue.conf" >/dev/null
  chmod 777 "$dir/pdf" "$dir/log"
  # The queue's options win over the settings file: the job's own title (the
  # title cups-pdf reads from the PostScript may carry bytes of a longer
  # string read before it) and its number after it.
  if ! $SUDO /usr/sbin/lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" -o TitlePref=1 -o Label=2 \
    2>"$dir/lpadmin.err"; then
    echo "cups-pdf: lpadmin failed: $(cat "$dir/lpadmin.err")" >&2
    $SUDO rm -f "$conf/cups-pdf-$queue.conf"
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; rm -f "$pidfile"; fi
    exit 1
  fi
  echo "$owner" >"$runs/$queue"
  printf '%s %s %s %s\n' "$queue" "$dir/pdf" "$server" "$pid" >"$state"
  echo "$queue $dir/pdf"
  ;;
stop)
  [ -f "$state" ] || exit 0
  read -r queue pdf srv _ <"$state" || true
  # The server the run printed through (a pid there: a state of before,
  # the system's).
  case "${srv:-}" in ""|*[!0-9]*) ;; *) srv=system ;; esac
  if [ -n "${srv:-}" ] && [ "$srv" != system ]; then
    export CUPS_SERVER="$srv"
    server="$srv"
  elif [ "${srv:-}" = system ]; then
    unset CUPS_SERVER
    server=system
  fi
  key=$(printf '%s' "$server" | tr -c 'a-zA-Z0-9' '_')
  pidfile="$shared/$key.cupsd"
  runs="$shared/$key.runs"
  lock
  dropqueue "$queue"
  # Runs whose owner is gone (killed without stopping) are dropped too.
  for r in "$runs"/*; do
    [ -f "$r" ] || continue
    o=$(cat "$r" 2>/dev/null || true)
    [ -n "$o" ] && [ -d "/proc/$o" ] || dropqueue "$(basename "$r")"
  done
  p=$(startedcupsd)
  if [ -n "$p" ] && [ -z "$(ls -A "$runs")" ]; then
    $SUDO kill "$p" 2>/dev/null || true
    for _ in $(seq 1 50); do [ -d "/proc/$p" ] || break; sleep 0.1; done
    rm -f "$pidfile"
  elif [ -z "$p" ]; then
    rm -f "$pidfile"
  fi
  rm -f "$state"
  ;;
*)
  echo "usage: cups-pdf.sh start|stop DIR" >&2; exit 2 ;;
esac
