#!/bin/sh
# tools/demo.sh keeps what the user keeps: a file saved in the demo's save
# folder and an edited qvx.ini survive the next start (the INIT file made
# then is qvx.ini.new), while the program and the data set are made anew;
# the INIT file turns the naming prompt and the completion box off and opens
# the file dialogs in the save folder. The demo's folder and Wine prefix are
# not the tests' (so a test run neither replaces a running demo's files nor
# ends its wineserver).
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: win32
bin="$1"
src="$2"
[ -f "$bin/qvxbuild.exe" ] || { echo "no qvxbuild.exe in $bin"; exit 1; }
[ "$(cd "$bin/.." && pwd)" = "$(cd "$src/build/win32" 2>/dev/null && pwd)" ] ||
    { echo "demo.sh uses build/win32 of the sources; this build is $bin"; exit 1; }
[ -n "${QVX_WINEPREFIX:-}" ] || { echo "no QVX_WINEPREFIX (the tests' Wine prefix)"; exit 1; }
command -v convert >/dev/null 2>&1 || { echo "no convert (imagemagick; bash tools/setup.sh)"; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-demo.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
build=$(cd "$src/build/win32" && pwd)

# Where the demo lives when nothing is set, with the tests' prefix in the environment.
where=$(QVX_DEMO_DIR= QVX_DEMO_WINEPREFIX= bash "$src/tools/demo.sh" --where)
[ "$where" = "$(printf 'folder %s\nprefix %s' "$build/demo" "$build/demo-prefix")" ] ||
    bad "the demo's folder and prefix: $where"
case "$where" in *"prefix $QVX_WINEPREFIX"*) bad "the demo shares the tests' prefix $QVX_WINEPREFIX" ;; esac
[ "$QVX_WINEPREFIX" != "$build/demo-prefix" ] || bad "the tests run in the demo's prefix"

# A demo folder of the test's own, on the tests' prefix.
demo="$dir/demo"
prepare() {
    QVX_DEMO_DIR="$demo" QVX_DEMO_WINEPREFIX="$QVX_WINEPREFIX" bash "$src/tools/demo.sh" --prepare \
        >"$dir/out" 2>"$dir/err" || { cat "$dir/out" "$dir/err"; echo "demo.sh --prepare failed"; exit 1; }
}
prepare
[ "$(tail -1 "$dir/out")" = "$demo" ] || bad "--prepare printed $(tail -1 "$dir/out")"
for f in qvx.exe vug.exe wylengl32.dll qvxspec.ttf welcome.bmp qvx.ini data/compounds.ini; do
    [ -s "$demo/$f" ] || bad "no $f in the demo folder"
done
[ -d "$demo/saved" ] || bad "no save folder"
data=$(echo "Z:$demo/data/" | tr / '\\')
for key in Text SpecFile Structures; do
    tr -d '\r' <"$demo/qvx.ini" | grep -i "^$key=" | grep -qiF "=$data" || bad "$key is not in the data folder $data"
done
saved=$(echo "Z:$demo/saved/" | tr / '\\')
for line in "NameSearch=No" "ShowSearchCompleteMsg=No" "HistoryPath=$saved" "BookmarkPath=$saved" \
    "MaskPath=$saved" "ExportPath=$saved" "Debug=yes"; do
    tr -d '\r' <"$demo/qvx.ini" | grep -qxF "$line" || bad "qvx.ini lacks $line"
done

# The user's files: a saved history, a changed INIT file.
printf 'my history' >"$demo/saved/mine.hit"
printf 'WelcomeBmp800=welcome.bmp\r\n' >>"$demo/qvx.ini"
cp "$demo/qvx.ini" "$dir/edited.ini"
touch -d '2000-01-01' "$demo/data/compounds.ini"
prepare
[ "$(cat "$demo/saved/mine.hit" 2>/dev/null)" = "my history" ] || bad "the saved history is gone"
cmp -s "$demo/qvx.ini" "$dir/edited.ini" || bad "the edited qvx.ini was replaced"
[ -s "$demo/qvx.ini.new" ] || bad "no qvx.ini.new beside the edited qvx.ini"
grep -q "keeping your qvx.ini" "$dir/err" || bad "no word of the kept qvx.ini: $(cat "$dir/err")"
[ "$demo/data/compounds.ini" -nt "$dir/edited.ini" ] || bad "the data set was not made anew"
[ ! -e "$demo/data.new" ] && [ ! -e "$demo/data.old" ] || bad "work folders left: $(ls "$demo")"

# An unchanged qvx.ini is made anew.
cp "$demo/qvx.ini.new" "$demo/qvx.ini"
rm -f "$demo/qvx.ini.new"
cp "$demo/qvx.ini" "$demo/.qvx.ini.made"
prepare
[ ! -e "$demo/qvx.ini.new" ] || bad "qvx.ini.new for an unchanged qvx.ini"
[ "$(cat "$demo/saved/mine.hit" 2>/dev/null)" = "my history" ] || bad "the saved history is gone the second time"

# A run: the program (here one that rewrites qvx.ini as the program does
# and ends at once) leaves no print queue of its own behind, and no cupsd
# it started unless another run still prints through it (other demos and
# tests on this machine may share the cupsd: their queues are theirs); its
# rewrite is no edit of the user's, so the next start says nothing of
# keeping qvx.ini. A run ends its prefix's wineserver: it gets a prefix of
# its own, never the one the other tests run in.
if command -v lpstat >/dev/null 2>&1; then
    runprefix="$dir/run-prefix"
    QVX_DEMO_DIR="$demo" QVX_DEMO_WINEPREFIX="$runprefix" \
        QVX_DEMO_PROGRAM="printf '[Prefs]\\r\\nLastMask=1\\r\\n' >>qvx.ini; cp cups.state '$dir/run-state' 2>/dev/null" \
        bash "$src/tools/demo.sh" >"$dir/run-out" 2>"$dir/run-err" || bad "the run failed: $(cat "$dir/run-err")"
    if grep -q "Printing goes to PDF files in $demo/pdf" "$dir/run-out"; then
        # The run's queue, and the cupsd it started (tools/cups-pdf.sh).
        read -r queue _ server started <"$dir/run-state" 2>/dev/null || bad "no printer state while the run ran"
        [ ! -e "$demo/cups.state" ] || bad "the printer's state is left: $(cat "$demo/cups.state")"
        [ -n "${queue:-}" ] && lpstat -p "$queue" >/dev/null 2>&1 && bad "the run's queue $queue is left"
        if [ -n "${started:-}" ] && tr "\0" " " <"/proc/$started/cmdline" 2>/dev/null | grep -q cupsd; then
            key=$(printf '%s' "$server" | tr -c 'a-zA-Z0-9' '_')
            others=$(ls "${QVX_CUPS_SHARED:-/tmp/qvx-cups}/$key.runs" 2>/dev/null)
            [ -n "$others" ] || bad "the cupsd the run started (pid $started) is left running with no run on it"
        fi
    else
        echo "no PDF printer for the run, its clean-up not checked: $(cat "$dir/run-err")"
    fi
    tr -d '\r' <"$demo/qvx.ini" | grep -qx "LastMask=1" || bad "the program's rewrite is not in qvx.ini"
    # The preferences have a report section: the reports have columns.
    tr -d '\r' <"$runprefix/drive_c/windows/win.ini" | grep -A1 -x '\[QVX REPORT2\]' | grep -q '^Field1=Name,' \
        || bad "no report section in the preferences"
    prepare
    grep -q "keeping your qvx.ini" "$dir/err" && bad "the program's own rewrite taken for an edit"
    [ ! -e "$demo/qvx.ini.new" ] || bad "qvx.ini.new after a run without edits"
fi

[ $fail = 0 ] && echo OK
exit $fail
