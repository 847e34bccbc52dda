// qvxq layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]: the chunks read
// from standard input (one chunk a line) laid out WIDTH pixels wide over
// fixed-cell metrics (8 x 16, 6 x 12 small; platform/sgmlcell.h) with the
// formatter's tables of INIT. Prints the document, one item a line
// (SgmlDumpDocument); with --copy also "copy " and the markup copied between
// the hit tests of the two points. User controls are made only with
// --hotspots, by the record view's own handlers (display/sgmluser.h) with
// stand-ins for the program's resources; the hot spots after the split
// follow as "hotspot KIND ID LEFT TOP RIGHT BOTTOM".
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "display/sgmluser.h"
#include "display/sgmlview.h"
#include "platform/qvxsgml.h"
#include "platform/sgmlcell.h"
#include "qvxq.h"
#include "tools/lib/sgmlini.h"

namespace qvxq {

namespace {

bool Number(const char* s, long lo, long hi, int32_t* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

// The program's resources as the record view would have them: the system
// icon size, the chevron bitmap's 12 pixels, no pictures and no structure
// link (a structure shows its framed name).
class CellUserPlatform : public qvx::SgmlUserPlatform {
public:
    void* LoadIcon451() override { return this; }
    void* LoadChevron(int32_t* width) override {
        *width = 12;
        return this;
    }
};

int LayoutUsage() {
    std::fprintf(stderr, "qvxq: layout INIT WIDTH [--copy X1 Y1 X2 Y2] [--hotspots]\n");
    return 1;
}

}  // namespace

// args: INIT, WIDTH and the options "--copy X1 Y1 X2 Y2" and "--hotspots";
// a null ends them.
int Layout(char** args) {
    const char* ini = args[0];
    int32_t width = 0;
    int32_t pt[4] = {};
    bool copy = false, hotspots = false;
    if (!Number(args[1], 1, 100000, &width)) return LayoutUsage();
    for (int i = 2; args[i]; ++i) {
        std::string opt = args[i];
        if (opt == "--hotspots" && !hotspots) {
            hotspots = true;
        } else if (opt == "--copy" && !copy) {
            copy = true;
            for (int k = 0; k < 4; ++k) {
                if (!args[i + 1 + k]) return LayoutUsage();
                if (!Number(args[i + 1 + k], -1000000, 1000000, &pt[k])) {
                    std::fprintf(stderr, "qvxq: %s is not a point coordinate\n", args[i + 1 + k]);
                    return 1;
                }
            }
            i += 4;
        } else {
            return LayoutUsage();
        }
    }
    qvxtools::FormatterTables tables;
    if (!tables.Load(ini)) {
        std::fprintf(stderr, "qvxq: the formatter's tables of %s cannot be read\n", ini);
        return 1;
    }
    qvx::ListGlobal chunks;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        qvx::QvxListGlobalAdd(nullptr, &chunks, qvx::kGhnd, 0, line.c_str(), 0);
    }
    qvx::SgmlViewData view;
    CellUserPlatform platform;
    qvx::SgmlUserPlatform* oldPlatform = qvx::SetSgmlUserPlatform(&platform);
    qvx::SgmlFormatContext& X = view.context;
    X = tables.Context(width, 1 << 20, std::make_shared<qvx::SgmlCellDevice>());
    qvx::SgmlDocument& D = view.document;
    view.source = std::move(chunks);
    if (hotspots) {
        X.hWnd = &view;
        X.userCallback = qvx::SgmlUserCallback;
        qvx::BindSgmlViewData(&view, &view);
    }
    qvx::SgmlViewFormat(view);
    Out("%s", qvx::SgmlDumpDocument(D).c_str());
    if (copy) {
        qvx::SgmlTextPos a{}, b{};
        a.x = pt[0];
        a.y = pt[1];
        b.x = pt[2];
        b.y = pt[3];
        qvx::ListGlobal out;
        if (qvx::QvxSgmlHitTest(&X, &D, &view.source, &a, nullptr) &&
            qvx::QvxSgmlHitTest(&X, &D, &view.source, &b, &a))
            qvx::QvxSgmlCopyRange(&X, &D, &view.source, &a, &b, &out);
        std::string m;
        for (const qvx::BlockHandle& c : out.items) m += c->text();
        Out("copy %s\n", m.c_str());
    }
    for (const qvx::SgmlHotSpot& h : view.hotspots)
        Out("hotspot %d %d %d %d %d %d\n", int(h.kind), int(h.id), int(h.left), int(h.top),
            int(h.right), int(h.bottom));
    qvx::SgmlViewFree(view);
    qvx::UnbindSgmlViewData(&view);
    qvx::SetSgmlUserPlatform(oldPlatform);
    return 0;
}

}  // namespace qvxq
