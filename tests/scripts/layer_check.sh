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
#
# Inside one folder no files use each other in a circle: a header and its
# .cpp count as one file, so a.cpp including b.h while b.cpp includes a.h is
# a circle. The circles below are older than this check and still to be
# broken; a circle is let pass only when all its files are of one line here.
known_circles='
config/prefs config/ini
display/composer display/fieldfmt display/linelist display/stdlayout
display/sgmluser display/sgmlview
platform/qvxsgml platform/sgmllayout platform/sgmlselect platform/sgmltables
platform/win32/qvxdll_win platform/win32/wndclass
print/exporttext print/reportfields
print/reportcols print/reportsort
print/win32/reportout print/win32/reportview_win
search/win32/browsedlg search/win32/connectdlg search/win32/historyfiles_win search/win32/historywin search/win32/hooks search/win32/namesearch_win search/win32/scrollwin search/win32/searchscreen
shell/win32/apptoolbars_win shell/win32/helpmsg_win shell/win32/hooks shell/win32/toolbar_win shell/win32/viewwnd
structures/ctcoord structures/strucdb
structures/drawgeom structures/drawmetrics
support/debuglog support/resource
textdb/dbopen textdb/queryindex textdb/querypane textdb/quicklists textdb/zbtree
textdb/indexfiles textdb/isamprobe textdb/masks textdb/specfile
tools/lib/dataset_browse tools/lib/dataset_index
tools/vug/core/hitlist tools/vug/core/server
'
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
awk -v layers="$layers" -v known="$known_circles" '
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
function unit(path) { sub(/\.[^.\/]*$/, "", path); return path }
function folder(path) { sub(/\/[^\/]*$/, "", path); return path }
# Strongly connected parts of the graph of files using each other (Tarjan).
function connect(u,    i, v, part, k, m, first) {
    index_[u] = low[u] = ++counter
    stack[++depth] = u
    onstack[u] = 1
    for (i = 1; i <= nout[u]; i++) {
        v = out[u, i]
        if (!(v in index_)) {
            connect(v)
            if (low[v] < low[u]) low[u] = low[v]
        } else if (onstack[v] && index_[v] < low[u]) {
            low[u] = index_[v]
        }
    }
    if (low[u] != index_[u]) return
    m = 0
    do {
        v = stack[depth--]
        onstack[v] = 0
        part[++m] = v
    } while (v != u)
    if (m < 2) return
    for (k = 1; k <= nknown; k++) if (allowed(part, m, k)) return
    first = ""
    for (k = 1; k <= m; k++) {
        for (i = 1; i <= m; i++) if (part[k] != part[i] && (part[k], part[i]) in where) {
            if (first == "") first = where[part[k], part[i]]
        }
    }
    text = ""
    for (k = m; k >= 1; k--) text = text (k < m ? " " : "") part[k]
    printf "%s: include circle: %s use each other\n", first, text
    bad++
}
# Whether every file of part is on the k-th line of known circles.
function allowed(part, m, k,    i) {
    for (i = 1; i <= m; i++) if (!((k, part[i]) in knownset)) return 0
    return 1
}
BEGIN {
    n = split(layers, name, " ")
    for (i = 1; i <= n; i++) rank[name[i]] = i
    nknown = split(known, line, "\n")
    for (i = 1; i <= nknown; i++) {
        c = split(line[i], member, " ")
        for (j = 1; j <= c; j++) knownset[i, member[j]] = 1
    }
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
    from = unit(FILENAME)
    if (folder(target) == folder(FILENAME) && unit(target) != from && !((from, unit(target)) in where)) {
        where[from, unit(target)] = FILENAME ":" FNR
        out[from, ++nout[from]] = unit(target)
        node[from] = 1
    }
    if (rank[to] > rank[layer]) {
        printf "%s:%d: layer %s includes \"%s\" of layer %s above it\n", FILENAME, FNR, layer, inc, to
        bad++
    } else if (win32(target) && !fileWin) {
        printf "%s:%d: portable code includes the Windows header \"%s\"\n", FILENAME, FNR, inc
        bad++
    }
}
END {
    for (u in node) if (!(u in index_)) connect(u)
    if (bad) { printf "%d include(s) against the layer order or in a circle\n", bad; exit 1 }
    printf "layer order kept in %d files\n", checked
}' "$@"
