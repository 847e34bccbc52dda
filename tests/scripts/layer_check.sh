#!/bin/sh
# Every layer includes only itself and the layers below it, and portable code
# includes no Windows header. Reads every #include "..." of the layer folders
# under the source folder and names the file and line of each include that
# breaks the order; exits 1 when there is one.
# Args: bin folder (unused), source folder, 1 for the Windows build (unused).
#
# Layers, bottom to top (the README's layout table):
#   resources support isam platform config textdb display search structures
#   print shell tools
# A header of a <layer>/win32/ folder may be included only from win32/ code;
# win32/ code may use the Windows API and every layer at or below its own.
src="$2"
cd "$src" || { echo "no source folder $src"; exit 2; }
layers="resources support isam platform config textdb display search structures print shell tools"
files=
for l in $layers; do
    [ -d "$l" ] || continue
    files="$files $(find "$l" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.rc' \) | sort)"
done
# shellcheck disable=SC2086
set -- $files
[ $# -gt 0 ] || { echo "no sources under $src"; exit 2; }
awk -v layers="$layers" '
function normalise(path,    n, i, k, part, out) {
    n = split(path, part, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (k > 0) k--; continue }
        out[++k] = part[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}
function win32(path) { return path ~ /(^|\/)win32\// }
BEGIN {
    n = split(layers, name, " ")
    for (i = 1; i <= n; i++) rank[name[i]] = i
}
FNR == 1 {
    split(FILENAME, p, "/")
    layer = p[1]
    fileWin = win32(FILENAME)
    checked++
}
/^[ \t]*#[ \t]*include[ \t]*</ {
    if (!fileWin && layer != "resources" && FILENAME !~ /\.rc$/ && $0 ~ /<(windows|dde|commdlg|shellapi|commctrl)\.h>/) {
        printf "%s:%d: portable code includes %s\n", FILENAME, FNR, $0
        bad++
    }
    next
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0
    sub(/^[^"]*"/, "", inc)
    sub(/".*$/, "", inc)
    target = inc
    if (inc !~ /\// || inc ~ /^\.\.?\//) {
        dir = FILENAME
        sub(/\/[^\/]*$/, "", dir)
        target = normalise(dir "/" inc)
    } else {
        target = normalise(inc)
    }
    split(target, q, "/")
    to = q[1]
    if (!(to in rank)) next
    if (rank[to] > rank[layer]) {
        printf "%s:%d: layer %s includes \"%s\" of layer %s above it\n", FILENAME, FNR, layer, inc, to
        bad++
    } else if (win32(target) && !fileWin) {
        printf "%s:%d: portable code includes the Windows header \"%s\"\n", FILENAME, FNR, inc
        bad++
    }
}
END {
    if (bad) { printf "%d include(s) against the layer order\n", bad; exit 1 }
    printf "layer order kept in %d files\n", checked
}' "$@"
