#include "structures/win32/painter_win.h"

#include <vector>

#include "config/ini.h"
#include "display/win32/textview_win.h"
#include "structures/painter.h"
#include "structures/qslots.h"
#include "structures/strucview.h"
#include "structures/textitems.h"
#include "structures/win32/gdicanvas.h"
#include "structures/win32/vugprogram_win.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

int (*pfnPokeTextDiagram)(HDC, const TextLine&, const RECT&, int) = nullptr;

namespace {

// A canvas on a window's context, lent for one measurement.
class LentCanvas : public GdiCanvas {
public:
    LentCanvas(HWND w, HDC d) : GdiCanvas(d), wnd(w) {}
    HWND wnd;
};

StrucCanvas* BorrowWindowCanvas(int) {
    HWND w = static_cast<HWND>(hStrucBoxOwner ? hStrucBoxOwner : hMainWnd);
    HDC dc = GetDC(w);
    return dc ? new LentCanvas(w, dc) : nullptr;
}

// Only canvases lent above come back here.
void ReturnWindowCanvas(StrucCanvas* c) {
    LentCanvas* lent = static_cast<LentCanvas*>(c);
    if (!lent) return;
    HWND w = lent->wnd;
    HDC dc = lent->dc();
    delete lent;  // its objects leave the context first
    ReleaseDC(w, dc);
}

// The rows framed: the diagram's place when nothing paints it.
void FrameRows(HDC dc, const RECT& rows) {
    RECT rc = rows;
    InflateRect(&rc, -2, -2);
    FrameRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
}

// Paint demands wait for the end of the paint that made them: what the
// structure program draws into the window while the window is painting is
// lost when the paint ends (Wine).
struct TextDemand {
    int slot;
    RECT rows;
};
std::vector<TextDemand> gDemands;
UINT_PTR gDemandTimer = 0;

void CALLBACK PokeTextDemands(HWND, UINT, UINT_PTR, DWORD) {
    KillTimer(nullptr, gDemandTimer);
    gDemandTimer = 0;
    std::vector<TextDemand> demands;
    demands.swap(gDemands);
    HWND w = textviewframe().hViewWnd;
    if (!w) return;
    for (const TextDemand& d : demands) {
        const std::vector<uint8_t>* blob = QuerySlotBlock(d.slot);
        const RECT r = textdiagramrect(d.rows);
        DebugLogf("text diagram slot %d: paint demand %d,%d,%d,%d", d.slot, int(r.left), int(r.top), int(r.right),
                  int(r.bottom));
        if (blob && !blob->empty() && PokePaintDemand(w, r, *blob)) continue;
        if (HDC dc = gettextdc()) {
            FrameRows(dc, d.rows);
            releasetextdc();
        }
    }
}

}  // namespace

RECT textdiagramrect(const RECT& rows) {
    const TextViewState& v = textview;
    return RECT{0, rows.top + v.barheight, v.pagewidth + 2, rows.bottom + v.barheight};
}

int poketextdiagram(HDC, const TextLine& line, const RECT& rows, int) {
    const std::vector<uint8_t>* blob = QuerySlotBlock(int(line.attribute));
    VugLink* link = ProgramVugLink();
    // Painting never starts the structure program nor shows a box.
    if (!blob || blob->empty() || !textviewframe().hViewWnd || !link || !link->Connected()) return 0;
    for (TextDemand& d : gDemands)
        if (d.slot == int(line.attribute)) {
            d.rows = rows;
            return 1;
        }
    gDemands.push_back(TextDemand{int(line.attribute), rows});
    if (!gDemandTimer) gDemandTimer = SetTimer(nullptr, 0, 0, PokeTextDemands);
    if (!gDemandTimer) {
        gDemands.clear();
        return 0;
    }
    return 1;
}

void painttextdiagram(HDC dc, const TextLine& line, const RECT& rows, int lineTop) {
    if (InitSettings.bVugPaintStructures) {
        if (!pfnPokeTextDiagram || !pfnPokeTextDiagram(dc, line, rows, lineTop)) FrameRows(dc, rows);
        return;
    }
    CurrentRecordStructures().RestoreDiagram(int(line.attribute));
    placediagram(nullptr, lineTop);
    IntersectClipRect(dc, rows.left, rows.top, rows.right, rows.bottom);
    SetROP2(dc, R2_COPYPEN);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    GdiCanvas canvas(dc);
    paintstructure(canvas, 0, 0);
}

void InstallStructurePainter() {
    pfnPaintTextDiagram = painttextdiagram;
    pfnBorrowMeasureCanvas = BorrowWindowCanvas;
    pfnReturnMeasureCanvas = ReturnWindowCanvas;
}

}  // namespace qvx
