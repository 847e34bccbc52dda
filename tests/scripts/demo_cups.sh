#!/bin/sh
# Two demo runs (tools/demo.sh) printing at once through one cupsd, which
# the first started: the second finds it and adds its own queue; the first
# to leave keeps it running for the other, the last stops it, and no queue
# of theirs is left. A cupsd that was running before a run is left alone.
# Each PDF is named after its job's title and is readable by all (0644).
# The test has a CUPS of its own (its own socket, spool, logs and shared
# state), so the machine's cupsd and other runs' queues are not touched.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/qvxbuild.exe" ] || { echo "no qvxbuild.exe in $bin"; exit 1; }
for t in lp lpstat /usr/sbin/cupsd /usr/sbin/lpadmin flock pgrep; do
    command -v "$t" >/dev/null 2>&1 || { echo "no $t (install cups)"; exit 1; }
done
[ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || { echo "no cups-pdf (install printer-driver-cups-pdf)"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-democups.XXXXXX") || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# cupsd's filters run as another user: they must reach the spool.
chmod 755 "$dir"
cups="$dir/cups"
mkdir -p "$cups/etc" "$cups/spool" "$cups/cache" "$cups/state" "$cups/tmp" "$cups/log"
cat >"$cups/cupsd.conf" <<EOF
LogLevel warn
Listen $cups/cups.sock
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$cups/cups-files.conf" <<EOF
ServerRoot $cups/etc
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
SystemGroup root
EOF
export CUPS_SERVER="$cups/cups.sock" QVX_CUPSD_CONF="$cups/cupsd.conf" QVX_CUPS_SHARED="$dir/shared"
ours() { pgrep -f "cupsd -f -c $cups/cupsd.conf" || true; }
answers() { lpstat -r 2>/dev/null | grep -q "is running"; }
# The queues of the test's cupsd (none when it does not answer).
queues() { lpstat -p 2>/dev/null | sed -n 's/^printer \(qvx-[^ ]*\).*/\1/p'; }
# Waits up to $2 tenths of a second for the shell test $1.
waitfor() {
    i=0
    while [ $i -lt "$2" ]; do
        eval "$1" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}
cleanup() {
    for p in $(ours); do kill "$p" 2>/dev/null; done
    [ -n "${before:-}" ] && kill "$before" 2>/dev/null
    # A run that failed half-way may have left its cups-pdf settings.
    for f in "$marks"/printed*; do
        [ -s "$f" ] && rm -f "/etc/cups/cups-pdf-$(cat "$f").conf"
    done
    WINEPREFIX="$dir/prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$dir"
}
trap cleanup EXIT

# A small PostScript page to print.
printf '%%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (QVX) show showpage\n' >"$dir/page.ps"
marks="$dir/marks"
mkdir -p "$marks"
# Demo run N: prints a job titled "compounds Run N", then waits for goN.
run() {
    n=$1
    QVX_DEMO_DIR="$dir/demo$n" QVX_DEMO_WINEPREFIX="$dir/prefix" \
        QVX_DEMO_PROGRAM="lp -d \"\$PRINTER\" -t 'compounds Run $n' '$dir/page.ps' >'$marks/lp$n' 2>&1 &&
            echo \"\$PRINTER\" >'$marks/printed$n'; i=0; while [ ! -e '$marks/go$n' ] && [ \$i -lt 1800 ]; do sleep 0.1; i=\$((i+1)); done" \
        bash "$src/tools/demo.sh" >"$dir/run$n.out" 2>"$dir/run$n.err"
    echo $? >"$marks/end$n"
}
printed() { waitfor "[ -s '$marks/printed$1' ] || [ -e '$marks/end$1' ]" 1800 && [ -s "$marks/printed$1" ]; }
ended() { waitfor "[ -e '$marks/end$1' ]" 600 && [ "$(cat "$marks/end$1")" = 0 ]; }
# The PDF of run N's job: named after the job, mode 0644.
pdfof() {
    waitfor "ls '$dir/demo$1/pdf/'compounds_Run_$1-job_*.pdf >/dev/null 2>&1" 300 || { bad "run $1: no PDF named after its job: $(ls "$dir/demo$1/pdf")"; return; }
    f=$(ls "$dir/demo$1/pdf/"compounds_Run_$1-job_*.pdf | head -1)
    # Its mode is set once the job is done.
    waitfor "[ -z \"\$(lpstat -o '$(cat "$marks/printed$1")' 2>/dev/null)\" ]" 300 || bad "run $1: its job is not done"
    [ "$(stat -c %a "$f")" = 644 ] || bad "run $1: $(basename "$f") has mode $(stat -c %a "$f")"
}

# Two runs at once: the first starts cupsd, the second prints through it too.
[ -z "$(ours)" ] || { echo "a cupsd of this test's folder runs already"; exit 1; }
run 1 &
printed 1 || { bad "run 1 did not print: $(cat "$dir/run1.err" "$marks/lp1" 2>/dev/null)"; exit 1; }
first=$(ours)
[ -n "$first" ] || bad "run 1 started no cupsd"
run 2 &
printed 2 || { bad "run 2 did not print: $(cat "$dir/run2.err" "$marks/lp2" 2>/dev/null)"; touch "$marks/go1"; exit 1; }
[ "$(ours)" = "$first" ] || bad "the second run did not print through the first one's cupsd: $(ours) / $first"
[ "$(queues | wc -l)" = 2 ] || bad "not two queues while both run: $(queues)"
pdfof 1
pdfof 2
# The first leaves: cupsd stays for the second; its queue goes.
touch "$marks/go1"
ended 1 || bad "run 1 failed: $(cat "$dir/run1.err")"
[ "$(ours)" = "$first" ] || bad "cupsd gone while run 2 still prints through it"
[ "$(queues)" = "$(cat "$marks/printed2")" ] || bad "after run 1, the queues are: $(queues)"
# The last leaves: cupsd stops, no queue is left.
touch "$marks/go2"
ended 2 || bad "run 2 failed: $(cat "$dir/run2.err")"
waitfor '[ -z "$(ours)" ]' 100 || bad "cupsd left running after both runs: $(ours)"
grep -q "qvx-" "$cups/etc/printers.conf" 2>/dev/null && bad "queues left: $(grep '^<Printer' "$cups/etc/printers.conf")"
for n in 1 2; do
    q=$(cat "$marks/printed$n")
    [ ! -e "/etc/cups/cups-pdf-$q.conf" ] || bad "run $n's cups-pdf settings left"
done
[ ! -e "$dir/shared/$(printf '%s' "$CUPS_SERVER" | tr -c 'a-zA-Z0-9' '_').cupsd" ] || bad "the started cupsd's pid is left"

# A cupsd that was running before: a run prints through it and leaves it running.
/usr/sbin/cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" </dev/null >/dev/null 2>&1 &
before=$!
waitfor answers 50 || bad "the test's own cupsd does not answer"
rm -f "$marks"/end* "$marks"/go*
run 3 &
printed 3 || bad "run 3 did not print: $(cat "$dir/run3.err" "$marks/lp3" 2>/dev/null)"
pdfof 3
touch "$marks/go3"
ended 3 || bad "run 3 failed: $(cat "$dir/run3.err")"
kill -0 "$before" 2>/dev/null && answers || bad "a cupsd running before the run was stopped"
[ -z "$(queues)" ] || bad "queues left on the cupsd of before: $(queues)"

[ $fail = 0 ] && echo OK
exit $fail
