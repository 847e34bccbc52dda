/*
 * Reads a structure for a report cell, measures it and fits it into a column. loadreportstructure
 * leaves the record in the current structure, reportstructurebounds joins the rectangles of its
 * objects, and placestructurecell turns such a box into a device rectangle and a cell height.
 */
#include "print/reportstruc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "structures/strucdb.h"
#include "support/hostfile.h"

namespace qvx {

namespace {

bool Readable(const std::string& path) {
    std::FILE* f = HostFopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

int loadreportstructure(long lStruc) {
    if (lStruc < 0) return 0;
    // Missing structure files leave the cell empty, without a box per row.
    if (!Readable(StrucDatPath()) || !Readable(StrucIdxPath())) return 0;
    if (!OpenDatFile(0)) return 0;
    if (!OpenIdxFile(0)) {
        CloseDatFile();
        return 0;
    }
    int r = kStrucFailed;
    if (SeekIdxRecord(lStruc, 0)) r = LoadStructureRun(CurrentStructure(), CurrentStrucMetrics());
    CloseIdxFile();
    CloseDatFile();
    // Objects are numbered from 1, so an atno of 1 means a record without any.
    return r == kStrucLoaded && CurrentStructure().atno > 1 ? 1 : 0;
}

bool reportstructurebounds(const ConnectionTable& ct, int bPrint, StrucRect* out) {
    bool any = false;
    StrucRect u;
    for (int i = 1; i < ct.atno; ++i) {
        const int cls = CtAtomClass(ct, i);
        if (cls == 6 || cls == 7) continue;
        StrucRect r = getatomrect(ct, i, bPrint);
        if (!any) {
            u = r;
            any = true;
        } else {
            u.left = std::min(u.left, r.left);
            u.top = std::min(u.top, r.top);
            u.right = std::max(u.right, r.right);
            u.bottom = std::max(u.bottom, r.bottom);
        }
    }
    // *out is left untouched when no object counted, so the caller must look at the result first.
    if (any) *out = u;
    return any;
}

StructureCell placestructurecell(const StrucRect& b, int xLeft, int xRight, int y, int lineHeight, int devDpi,
                                 int screenDpi) {
    StructureCell cell;
    const int bw = std::abs(b.right - b.left), bh = std::abs(b.bottom - b.top);
    const int column = xRight - xLeft;
    if (screenDpi <= 0) screenDpi = 96;
    double scale = double(devDpi) / screenDpi;
    // A box 200 wide going from 96 to 600 dpi would take 1250 units; in a column of 1000 the scale
    // becomes 1000 / 200 = 5, and the height shrinks with it.
    if (bw > 0 && int(long(bw) * devDpi / screenDpi) > column) scale = double(column) / bw;
    const int w = int(bw * scale), h = int(bh * scale);
    cell.picture.left = xLeft + (column - w) / 2;
    cell.picture.right = cell.picture.left + w;
    cell.picture.top = y + lineHeight / 2;
    cell.picture.bottom = cell.picture.top + std::max(h, lineHeight);
    // The added line is split: half of it lies above the picture, half below.
    cell.height = cell.picture.bottom - cell.picture.top + lineHeight;
    return cell;
}

}  // namespace qvx
