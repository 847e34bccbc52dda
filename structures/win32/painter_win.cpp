#include "structures/win32/painter_win.h"

#include "config/ini.h"
#include "display/win32/textview_win.h"
#include "structures/painter.h"
#include "structures/strucview.h"
#include "structures/textitems.h"
#include "structures/win32/gdicanvas.h"
#include "support/resource.h"

namespace qvx {

void (*pfnPokeTextDiagram)(HDC, const TextLine&, const RECT&, int) = nullptr;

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

}  // namespace

void painttextdiagram(HDC dc, const TextLine& line, const RECT& rows, int lineTop) {
    if (InitSettings.bVugPaintStructures) {
        if (pfnPokeTextDiagram) {
            pfnPokeTextDiagram(dc, line, rows, lineTop);
        } else {
            RECT rc = rows;
            InflateRect(&rc, -2, -2);
            FrameRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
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
