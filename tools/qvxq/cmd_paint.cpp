// qvxq paint INIT N [--struc] [--print] [--metrics H,CW,ASCENT,LEADING]
// [--bmp OUT.bmp]: paints the structures of text record N (0-based) on the
// recording canvas (structures/struccanvas.h) and prints, for each,
// "structure S TITLE", one line per primitive and "end" ("nodrawing" for a
// structure record without a drawing, "none" when the record has none).
// --struc takes N as a structure record; --print paints as printing does
// (bonds cut at labels, the printing label font, the print enlargement);
// --metrics gives the label font's cell (default 16,8,13,3: dx 4, dy 8),
// also used to place charge labels when the drawing is loaded. qvxq.exe
// also paints through GDI into a white 24-bit bitmap written to OUT.bmp
// (the next structures of the record to OUT-2.bmp ...); the lines then
// carry GDI's measures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvxq.h"
#include "structures/drawmetrics.h"
#include "structures/drawgeom.h"
#include "structures/painter.h"
#include "structures/labelgeom.h"
#include "structures/strucdb.h"
#include "tools/lib/strucprint.h"

namespace qvxq {

#ifdef _WIN32
// win32/paint_bmp.cpp: paints the current drawing into a bitmap file; the
// primitives drawn in *lines, "" after a line on stderr when it failed.
bool PaintBitmap(const std::string& path, int bClip, int bPrintFont, std::string* lines);

namespace {

std::string NthPath(const std::string& path, size_t n) {
    if (n == 0) return path;
    size_t dot = path.find_last_of('.');
    size_t sep = path.find_last_of("\\/");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(n + 1) + path.substr(dot);
}

}  // namespace
#endif

int Paint(char** args) {
    bool struc = false, print = false, metrics = false;
    int m[4] = {16, 8, 13, 3};
    std::string bmp;
    for (char** a = args + 1; *a; ++a) {
        if (std::strcmp(*a, "--struc") == 0) {
            struc = true;
        } else if (std::strcmp(*a, "--print") == 0) {
            print = true;
        } else if (std::strcmp(*a, "--metrics") == 0 && a[1] &&
                   std::sscanf(a[1], "%d,%d,%d,%d", &m[0], &m[1], &m[2], &m[3]) == 4 && m[0] > 0 && m[1] > 0) {
            metrics = true;
            ++a;
        } else if (std::strcmp(*a, "--bmp") == 0 && a[1]) {
            bmp = *++a;
        } else {
            std::fprintf(stderr, "qvxq: unknown option %s\n", *a);
            return 1;
        }
    }
#ifndef _WIN32
    if (!bmp.empty()) {
        std::fprintf(stderr, "qvxq: --bmp paints through GDI: qvxq.exe only\n");
        return 1;
    }
#endif
    std::vector<long> strucs;
    if (!StructuresOfRecord(args[0], struc, &strucs)) return 1;
    if (strucs.empty()) {
        Out("none\n");
        return 0;
    }
    qvx::RecordingCanvas canvas;
    qvx::StrucTextMetrics tm;
    tm.tmHeight = m[0];
    tm.tmAveCharWidth = m[1];
    tm.tmAscent = m[2];
    tm.tmInternalLeading = m[3];
    if (metrics) canvas.SetFontMetrics(qvx::paintlabelfont(print), tm);
    qvx::DrawMetrics.nAtomLabelHeight = m[0];
    qvx::DrawMetrics.nAtomLabelWidth = m[1];
    qvx::DrawMetrics.nAtomLabelDx = m[1] / 2;
    qvx::DrawMetrics.nAtomLabelDy = (m[2] + m[3]) / 2;
    qvx::bPrintEnlarge = print;
    for (size_t n = 0; n < strucs.size(); ++n) {
        ClearMessages();
        const int r = qvxtools::LoadStructureRecord(strucs[n], qvx::CurrentStrucMetrics());
        if (r == qvx::kStrucFailed) return PrintError("the structure cannot be loaded");
        const qvx::ConnectionTable& ct = qvx::CurrentStructure();
        if (r == qvx::kStrucNoDrawing) {
            Out("%s", qvxtools::PrintNoDrawing(ct, strucs[n]).c_str());
            continue;
        }
        std::string lines;
        if (bmp.empty()) {
            canvas.Clear();
            qvx::paintstructure(canvas, print, print);
            lines = canvas.Dump();
        } else {
#ifdef _WIN32
            if (!PaintBitmap(NthPath(bmp, n), print, print, &lines)) return 1;
#endif
        }
        Out("structure %ld %s\n%send\n", strucs[n], ct.szStrucTitle, lines.c_str());
    }
    return 0;
}

}  // namespace qvxq
