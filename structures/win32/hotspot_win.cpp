#include "structures/win32/hotspot_win.h"

#include "platform/win32/wndclass.h"
#include "search/win32/searchscreen.h"
#include "structures/vugside.h"
#include "structures/win32/vuglink_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

HWND hSSSWnd = nullptr;

namespace {

HFONT hHotspotFont = nullptr;

// The blob a window shows: the query for the search screen's window.
const std::vector<uint8_t>* WindowBlob(HWND w) {
    VugSide* side = ProgramVugSide();
    if (w == hSSSWnd && side && !side->Query().empty()) return &side->Query();
    return nullptr;
}

// The outline one pixel inside the client area; the rectangle left inside it.
RECT Outline(HDC dc, HWND w) {
    RECT r;
    GetClientRect(w, &r);
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 1, r.bottom - 2);
    LineTo(dc, r.right - 2, r.bottom - 2);
    LineTo(dc, r.right - 2, 1);
    LineTo(dc, 1, 1);
    InflateRect(&r, -2, -2);
    return r;
}

// The failure text in the window's top left corner.
void PaintFailure(HWND w) {
    HDC dc = GetDC(w);
    if (!dc) return;
    HGDIOBJ oldFont = hHotspotFont ? SelectObject(dc, hHotspotFont) : nullptr;
    const COLORREF old = SetTextColor(dc, RGB(200, 0, 0));
    RECT r;
    GetClientRect(w, &r);
    InflateRect(&r, -2, -2);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    const char* text = "<Unable to paint structure via Vug>";
    TextOutA(dc, 0, 0, text, lstrlenA(text));
    SetTextColor(dc, old);
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(w, dc);
}

// The outline is ours and painted first; then the structure program paints
// the structure into the window.
void Paint(HWND w) {
    DebugLog("hotspot-paint");
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    const bool iconic = IsIconic(w) != 0;
    RECT r = {};
    if (!iconic) r = Outline(dc, w);
    EndPaint(w, &ps);
    if (iconic) return;
    GdiFlush();
    const std::vector<uint8_t>* blob = WindowBlob(w);
    if (!blob) {
        DebugLog("no ghstruct");
        return;
    }
    DebugLog("hotspot-paint ghstruc ok");
    bQueryText = 1;
    VugLink* link = ProgramVugLink();
    // Painting never starts the structure program nor shows a box.
    int ok = 0;
    if (link && link->Connected()) {
        DebugLogf("rectangle=%d,%d,%d,%d", int(r.left), int(r.top), int(r.right), int(r.bottom));
        ok = link->PokePaintDemand(uint32_t(uintptr_t(w)), VugRect{r.left, r.top, r.right, r.bottom}, *blob);
    }
    if (!ok) PaintFailure(w);
}

class HotspotWindow : public QvxWindow {
public:
    LRESULT Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_CREATE:
                if (!hHotspotFont)
                    hHotspotFont = CreateFontA(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "HELV");
                DebugLog("hotspot-create");
                return 0;
            case WM_PAINT:
                Paint(w);
                return 0;
            case WM_SIZE:
                repaintwindow(w);
                return 0;
            case WM_QUERYENDSESSION:
                return 1;
            case WM_COMMAND:
                PostMessageA(GetParent(w), msg, wp, lp);
                return 0;
            case WM_LBUTTONDBLCLK:
                if (w == hSSSWnd && hMainWnd)
                    SendMessageA(static_cast<HWND>(hMainWnd), WM_COMMAND, kDrawQueryCommand, 0);
                return 0;
            case WM_DESTROY:
                if (w == hSSSWnd) hSSSWnd = nullptr;
                break;
        }
        return DefWindowProcA(w, msg, wp, lp);
    }
};
HotspotWindow gSssWindow;

}  // namespace

int registerhotspotclass(HINSTANCE hInstance) {
    WNDCLASSA known;
    if (GetClassInfoA(hInstance, "VUGPAINT", &known)) return 1;
    QvxClass c;
    c.name = "VUGPAINT";
    c.style = CS_DBLCLKS | CS_GLOBALCLASS;
    c.instance = hInstance;
    c.icon = LoadIconA(hInstance, "cd_icon");
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = HBRUSH(GetStockObject(WHITE_BRUSH));
    return QvxRegisterClass(c) != 0 ? 1 : 0;
}

int createssswindow(int x, int y, int cx, int cy, HWND hParent) {
    HINSTANCE inst = HINSTANCE(GetWindowLongPtrA(hParent, GWLP_HINSTANCE));
    if (!registerhotspotclass(inst)) return 0;
    hSSSWnd = QvxCreateWindow(&gSssWindow, 0, "VUGPAINT", "",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER, x, y, cx,
                              cy, hParent, nullptr, inst);
    DebugLogf("create sss window %d,%d,%d,%d", x, y, cx, cy);
    return hSSSWnd ? 1 : 0;
}

void repaintwindow(HWND hWnd) {
    if (!hWnd) return;
    InvalidateRect(hWnd, nullptr, TRUE);
    UpdateWindow(hWnd);
}

}  // namespace qvx
