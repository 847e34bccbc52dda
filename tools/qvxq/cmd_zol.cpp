// qvxq zol FILE [--paint]: the ZOL drawing in FILE parsed, one record a line:
//   name NAME / title TITLE
//   line X Y LENGTH ANGLE W1 W2 KIND [break X Y GAP ...]
//   arc TYPE X Y RADIUS START END WIDTH     (TYPE A, D or -)
//   char CODE X Y                           (CODE's zero bytes as '.')
//   size W H                                the layout's width and height
// and with --paint the painter's records (structures/zol.h) after "paint".
#include <cstdio>
#include <cstring>
#include <string>

#include "qvxq.h"
#include "structures/zol.h"
#include "tools/lib/toolhost.h"

namespace qvxq {

int Zol(char** args) {
    bool paint = false;
    for (char** a = args + 1; *a; ++a) {
        if (std::strcmp(*a, "--paint") == 0) {
            paint = true;
        } else {
            std::fprintf(stderr, "qvxq: unknown option %s\n", *a);
            return 1;
        }
    }
    std::FILE* f = std::fopen(args[0], "rb");
    if (!f) {
        std::fprintf(stderr, "qvxq: cannot read %s\n", args[0]);
        return 1;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    qvx::ZolHeader parsed, laid;
    qvx::parsezol(nullptr, text, &parsed);
    qvx::layoutzol(&laid, parsed);
    Out("name %s\ntitle %s\n", laid.name.c_str(), laid.title.c_str());
    for (const qvx::ZolLine& l : laid.lines) {
        Out("line %d %d %d %d %d %d %d", l.x, l.y, l.length, l.angle, l.width1, l.width2, l.kind);
        for (const qvx::ZolBreak& b : l.breaks) Out(" break %d %d %d", b.x, b.y, b.gap);
        Out("\n");
    }
    for (const qvx::ZolArc& a : laid.arcs)
        Out("arc %c %d %d %d %d %d %d\n", a.type ? char(a.type) : '-', a.x, a.y, a.radius, a.start, a.end, a.width);
    for (const qvx::ZolChar& c : laid.chars) {
        char code[5];
        for (int i = 0; i < 4; ++i) code[i] = c.code[i] > 32 && c.code[i] < 127 ? c.code[i] : '.';
        code[4] = 0;
        Out("char %s %d %d\n", code, c.x, c.y);
    }
    Out("size %d %d\n", laid.width, laid.height);
    if (paint) {
        qvx::ZolRecorder r;
        qvx::paintzol(r, laid);
        Out("paint\n%s", r.Dump().c_str());
    }
    return 0;
}

}  // namespace qvxq
