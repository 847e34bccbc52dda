#!/bin/sh
# qvxq and qvxinfo as a new user meets them: an INIT path that is missing,
# a folder or an empty file each gets its own message and exit code 1 and
# nothing is written; messages of the engine go to stderr; the Huffman model
# comes from the tool's folder or from -m; titles are read at the hit list's
# width.
# Args: bin dir, source dir, 1 for the Windows build.
# Runs in: native
bin="$1"
src="$2"
for t in qvxq qvxinfo qvxbuild; do
    [ -x "$bin/$t" ] || { echo "no $t in $bin"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/qvx-tools.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# ---- INIT paths that are no INIT file
mkdir "$dir/cwd" "$dir/folder"
: >"$dir/empty.ini"
cd "$dir/cwd" || exit 1
seen=""
for tool in qvxq qvxinfo; do
    for case in missing folder empty; do
        case $case in
            missing) ini="$dir/missing.ini"; want="there is no INIT file $ini" ;;
            folder) ini="$dir/folder"; want="$ini is a folder, not an INIT file" ;;
            empty) ini="$dir/empty.ini"; want="the INIT file $ini is empty" ;;
        esac
        if [ $tool = qvxq ]; then "$bin/qvxq" info "$ini" >out.txt 2>err.txt; else "$bin/qvxinfo" "$ini" >out.txt 2>err.txt; fi
        rc=$?
        [ $rc = 1 ] || bad "$tool $case: exit $rc, not 1"
        [ "$(cat err.txt)" = "$tool: $want" ] || bad "$tool $case: said '$(cat err.txt)', not '$tool: $want'"
        [ -s out.txt ] && bad "$tool $case: wrote to stdout: $(cat out.txt)"
        seen="$seen
$want"
        rm -f out.txt err.txt
    done
done
[ "$(echo "$seen" | sort -u | grep -c .)" = 3 ] || bad "the three messages are not distinct"
[ -e "$dir/missing.ini" ] && bad "a missing INIT file was written"
[ -s "$dir/empty.ini" ] && bad "the empty INIT file was written"
[ -z "$(ls "$dir/cwd")" ] || bad "files written into the current folder: $(ls "$dir/cwd")"

# ---- messages of the engine on stderr, the exit code of a data set that opens or not
cat >"$dir/h.qds" <<'EOF'
[dataset]
base = h
type = wyl-talvo
compress = huff
indexes = yes
hittitles = 41
title = NAME
[index NAME]
sizes = 60 1 1
type = B
[mask search 1 ini]
row NAME : Name
EOF
i=0
while [ $i -lt 30 ]; do
    printf '[record]\nNAME = Compound number %d with a name longer than the hit list shows\n' $i >>"$dir/h.qds"
    i=$((i + 1))
done
"$bin/qvxbuild" "$dir/h.qds" "$dir/set" >/dev/null || { echo "qvxbuild failed"; exit 1; }
[ -f "$dir/set/comptext.dat" ] || { echo "no model file beside the data set"; exit 1; }
sed 's/^Text=.*/Text=nowhere/' "$dir/set/h.ini" >"$dir/notext.ini"
"$bin/qvxq" info "$dir/notext.ini" >out.txt 2>err.txt || bad "a data set without records did not open"
grep -q '^message 197: .*nowhere.ndx$' err.txt || bad "message 197 not on stderr: $(cat err.txt)"
sed 's/^SpecFile=.*/SpecFile=nospec.spc/' "$dir/set/h.ini" >"$dir/nospec.ini"
"$bin/qvxq" info "$dir/nospec.ini" >out.txt 2>err.txt && bad "a data set without specification file opened"
grep -q 'there is no specification file nospec.spc$' err.txt || bad "the missing specification file is not named: $(cat err.txt)"
printf 'and\tName\t*number\n' | "$bin/qvxq" search "$dir/set/h.ini" >out.txt 2>err.txt
[ $? = 2 ] || bad "a refused left truncation does not exit 2"
grep -q '^error 11: ' out.txt || bad "left truncation: $(cat out.txt)"
grep -q '^message 11: ' err.txt || bad "left truncation not on stderr: $(cat err.txt)"
printf 'and\tNo such row\tx\n' | "$bin/qvxq" search "$dir/set/h.ini" >out.txt 2>err.txt
[ $? = 1 ] || bad "an unknown caption does not exit 1"
grep -q 'no row of search mask 1 has the caption No such row' err.txt || bad "unknown caption: $(cat err.txt)"

# ---- the Huffman model: the tool's folder, or -m; not the current folder
sed 's/^DisplayHitsFile=.*/DisplayHitsFile=none.dsp/' "$dir/set/h.ini" >"$dir/h.ini"
cd "$dir/set" || exit 1
"$bin/qvxq" title "$dir/h.ini" 3 >out.txt 2>err.txt && bad "the model was taken from the current folder"
grep -q '^message 0: Cannot open huff file' err.txt || bad "no 'Cannot open huff file': $(cat err.txt)"
cd "$dir/cwd" || exit 1
"$bin/qvxq" -m "$dir/set" title "$dir/h.ini" 3 >out.txt 2>err.txt || bad "-m: $(cat err.txt)"
[ "$(cat out.txt)" = "Compound number 3 with a name longer tha" ] || bad "-m title: '$(cat out.txt)'"
mkdir "$dir/tool" && cp "$bin/qvxq" "$dir/set/comptext.dat" "$dir/tool/"
"$dir/tool/qvxq" title "$dir/h.ini" 3 >out.txt 2>err.txt || bad "model beside qvxq: $(cat err.txt)"
[ "$(cat out.txt)" = "Compound number 3 with a name longer tha" ] || bad "title beside qvxq: '$(cat out.txt)'"

# ---- the title file at the hit list's width, and one of another width
"$bin/qvxq" title "$dir/set/h.ini" 25 >out.txt 2>err.txt || bad "title file: $(cat err.txt)"
[ "$(cat out.txt)" = "Compound number 25 with a name longer tha" ] || bad "title file record 25: '$(cat out.txt)'"
head -c 1000 "$dir/set/h.dsp" >"$dir/short.dsp"
sed "s|^DisplayHitsFile=.*|DisplayHitsFile=$dir/short.dsp|" "$dir/set/h.ini" >"$dir/short.ini"
"$bin/qvxq" title "$dir/short.ini" 1 >out.txt 2>err.txt && bad "a title file of 1000 bytes was read"
grep -qi "title file $dir/short.dsp holds 1000 bytes" err.txt || bad "title file size: $(cat err.txt)"

# ---- info: index types as written and as codes, every mask with its number and title
"$bin/qvxbuild" "$src/tools/sample/compounds.qds" "$dir/sample" >/dev/null || { echo "qvxbuild failed"; exit 1; }
"$bin/qvxq" info "$dir/sample/compounds.ini" >info.txt 2>err.txt || bad "info on the sample: $(cat err.txt)"
for want in "index 1 NAME type B 3 file 0 key 30 postings" "index 5 MW type FP02 5 file 4 key 10 postings" \
    "index 8 DESC type WADJ 17 file 7 key 30 postings" "mask search 1 ini rows 8 Names and data" \
    "mask search 2 ini rows 7 Query pane captions" "mask display 1 ini rows 12 Book" \
    "mask display 2 ini rows 3 Short entry" "mask display 3 ini rows 14 Full entry" \
    "mask print 1 ini rows 10 Printed entry"; do
    grep -qxF "$want" info.txt || bad "qvxq info lacks: $want"
done
[ "$(grep -c '^mask ' info.txt)" = 6 ] || bad "qvxq info lists $(grep -c '^mask ' info.txt) masks, not the six built"

# ---- every command on the sample, run from an empty folder, leaves it empty
mkdir "$dir/empty" && cd "$dir/empty" || exit 1
ini="$dir/sample/compounds.ini"
rows=$(printf 'and\tName\tbenz*')
for cmd in "info $ini" "info $ini 1" "title $ini 0" "record $ini 16 --mask 3" "text $ini 16 --mask 1" \
    "hitlist $ini 1 5" "structure $ini 115" "paint $ini 115" "picture $ini 115" "browse $ini Name benz 3" \
    "generics $ini 0" "toc $ini"; do
    # shellcheck disable=SC2086
    echo "$rows" | "$bin/qvxq" $cmd >/dev/null 2>&1
    # shellcheck disable=SC2086
    "$bin/qvxq" $cmd </dev/null >/dev/null 2>&1
done
echo "$rows" | "$bin/qvxq" search "$ini" --counts >/dev/null 2>&1
echo "$rows" | "$bin/qvxq" record "$ini" 16 --rows - >/dev/null 2>&1
echo "NAME = benz*" | "$bin/qvxq" query "$ini" >/dev/null 2>&1
printf 'x\n' | "$bin/qvxq" layout "$ini" 200 >/dev/null 2>&1
echo "$rows" | "$bin/qvxq" history "$ini" "$dir/h.hit" add >/dev/null 2>&1
"$bin/qvxinfo" "$ini" >/dev/null 2>&1
[ -z "$(ls -A "$dir/empty")" ] || bad "files written into the current folder: $(ls -A "$dir/empty")"

[ $fail = 0 ] && echo OK
exit $fail
