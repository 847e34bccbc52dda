#include "structures/win32/hotspot_win.h"

#include <cstdio>
#include <string>

#include "config/prefs.h"
#include "platform/win32/wndclass.h"
#include "search/win32/searchscreen.h"
#include "structures/hotspots.h"
#include "structures/strucdb.h"
#include "structures/vugside.h"
#include "structures/win32/ddetransport_win.h"
#include "support/cmdids.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"

namespace qvx {

HWND hSSSWnd = nullptr;

namespace {

constexpr int kHotspotWidth = 260, kHotspotHeight = 220;
constexpr UINT_PTR kPaintTimer = 1;

HFONT hHotspotFont = nullptr;
HotspotSlots gSlots;
// A structure window's fetch waits for its structure.
bool gServing = false;

uint32_t Handle(HWND w) { return uint32_t(uintptr_t(w)); }

// One "VUGPAINT" window: the search screen's query window, or the structure
// window of slot (row, col), which it keeps from its creation on (before
// the table knows it, and while its structure has not come).
class HotspotWindow : public QvxWindow {
public:
    HotspotWindow(bool sss, int r, int c) : sss_(sss), row_(r), col_(c) {}
    LRESULT Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) override;
    // Deleted with its window once made.
    bool owned = false;
    // Its place is taken (saved or cascaded): moves are saved from now on.
    bool placed = false;

private:
    const std::vector<uint8_t>* Blob() const;
    void Paint(HWND w);
    // The structure program's part of a paint.
    void PaintStructure(HWND w);
    void Save(HWND w) const;

    const bool sss_;
    const int row_, col_;
};
HotspotWindow gSssWindow(true, 0, 0);

std::string PlacementKey(int r, int c) {
    char key[64];
    std::snprintf(key, sizeof key, "Hotspot Window - %i - %i", r, c);
    return key;
}

// Moves the window to its saved rectangle when one is kept and it is a
// rectangle; false when the window stays where it is.
bool placehotspotwindow(HWND w, int r, int c) {
    Rect rc;
    if (!readrectkey(kTsPrefsSection, PlacementKey(r, c).c_str(), &rc, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), nullptr))
        return false;
    if (rc.right <= rc.left || rc.bottom <= rc.top) return false;
    MoveWindow(w, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    return true;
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

// The query window's drawing area: the rectangle inside the outline less
// what the "Structure Drawing" button, which stands over its top, covers.
RECT BelowDrawingButton(HWND w, RECT r) {
    HWND button = hStructureDrawingBtn;
    if (!button || !IsWindowVisible(button) || GetParent(button) != GetParent(w)) return r;
    RECT b;
    GetWindowRect(button, &b);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&b), 2);
    RECT over;
    if (IntersectRect(&over, &r, &b) && b.bottom + 2 < r.bottom) r.top = b.bottom + 2;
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

const std::vector<uint8_t>* HotspotWindow::Blob() const {
    if (sss_) {
        VugSide* side = ProgramVugSide();
        return side && !side->Query().empty() ? &side->Query() : nullptr;
    }
    const HotspotSlot& s = gSlots.at(row_, col_);
    return s.blob.empty() ? nullptr : &s.blob;
}

// What this process has drawn goes to the screen now, before another
// process draws over it there: under Wine a window's drawing waits in the
// window's own copy of its pixels (GdiFlush leaves it there) until its
// thread looks for a message and finds none, and copying it out later would
// wipe what the other process drew meanwhile. The look is for a message
// this window is never sent, so none is taken.
void PushDrawingOut(HWND w) {
    GdiFlush();
    MSG m;
    PeekMessageA(&m, w, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
}

// The outline is ours and painted first; then the structure program paints
// the structure into the window. Painting never starts the structure
// program, shows no box and leaves bVugFetchPending alone.
void HotspotWindow::Paint(HWND w) {
    DebugLog("hotspot-paint");
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    const bool iconic = IsIconic(w) != 0;
    if (!iconic) Outline(dc, w);
    EndPaint(w, &ps);
    if (iconic) return;
    const std::vector<uint8_t>* blob = Blob();
    if (!blob) {
        PushDrawingOut(w);
        DebugLog("no ghstruct");
        // A structure window without the structure program says so; one
        // whose structure did not come shows only its outline.
        VugLink* link = ProgramVugLink();
        if (!sss_ && !(link && link->Connected())) PaintFailure(w);
        return;
    }
    DebugLog("hotspot-paint ghstruc ok");
    // Only the query window's structure is a query: Search and Clear serve it.
    if (sss_) {
        bQueryText = 1;
        if (mainFrame.toolbutton)
            for (unsigned id : {IDM_SEARCH, IDM_CLEARSEARCH}) mainFrame.toolbutton(id, true);
    }
    // The structure program paints once this process has painted whatever
    // else waits (a timer comes after every paint): drawing of ours around
    // the window that reached the screen later would wipe its structure.
    SetTimer(w, kPaintTimer, USER_TIMER_MINIMUM, nullptr);
}

void HotspotWindow::PaintStructure(HWND w) {
    KillTimer(w, kPaintTimer);
    if (IsIconic(w) || !IsWindowVisible(w)) return;
    const std::vector<uint8_t>* blob = Blob();
    if (!blob) return;
    PushDrawingOut(w);
    RECT r;
    GetClientRect(w, &r);
    InflateRect(&r, -2, -2);
    if (!PokePaintDemand(w, sss_ ? BelowDrawingButton(w, r) : r, *blob)) PaintFailure(w);
}

void HotspotWindow::Save(HWND w) const {
    if (sss_ || !placed || IsIconic(w)) return;
    RECT wr;
    if (!GetWindowRect(w, &wr)) return;
    writerectkey(kTsPrefsSection, PlacementKey(row_, col_).c_str(), Rect{wr.left, wr.top, wr.right, wr.bottom},
                 nullptr);
}

LRESULT HotspotWindow::Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            if (!hHotspotFont)
                hHotspotFont = CreateFontA(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "HELV");
            DebugLog("hotspot-create");
            return 0;
        case WM_MOVE:
            Save(w);
            return 0;
        case WM_SIZE:
            repaintwindow(w);
            Save(w);
            return 0;
        case WM_PAINT:
            Paint(w);
            return 0;
        case WM_TIMER:
            if (wp == kPaintTimer) {
                PaintStructure(w);
                return 0;
            }
            break;
        case WM_CLOSE:
            DestroyWindow(w);
            return 0;
        case WM_QUERYENDSESSION:
            return 1;
        case WM_ENDSESSION:
            hotspotdestroyed(w);
            return 0;
        case WM_COMMAND:
            PostMessageA(GetParent(w), msg, wp, lp);
            return 0;
        case WM_INITMENUPOPUP:
            if (HIWORD(lp)) EnableMenuItem(HMENU(wp), SC_TASKLIST, MF_BYCOMMAND | MF_GRAYED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (sss_ && hMainWnd)
                SendMessageA(static_cast<HWND>(hMainWnd), WM_COMMAND, kDrawQueryCommand, 0);
            return 0;
        case WM_DESTROY:
            if (w == hSSSWnd) hSSSWnd = nullptr;
            hotspotdestroyed(w);
            return 0;
        case WM_NCDESTROY:
            if (owned) {
                DefWindowProcA(w, msg, wp, lp);
                delete this;
                return 0;
            }
            break;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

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
    resethotspotslot();
    DebugLogf("create sss window %d,%d,%d,%d", x, y, cx, cy);
    return hSSSWnd ? 1 : 0;
}

void repaintwindow(HWND hWnd) {
    if (!hWnd) return;
    InvalidateRect(hWnd, nullptr, TRUE);
    UpdateWindow(hWnd);
}

int openhotspotwindows(HWND hParent, int k, int nMode, int, long) {
    DebugLogf("openhotspotwindows k=%d mode=%d", k, nMode);
    if (nMode != 3) return 0;
    std::vector<long> list4(static_cast<size_t>(kHotspotCols));
    const long n = GetBitsCount(kBitsStruc) > 0 ? NextSetBits(kBitsStruc, 0, list4.data(), kHotspotCols) : 0;
    list4.resize(size_t(n > 0 ? n : 0));
    const HotspotOpen plan = gSlots.Plan(k, list4, GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYMENU),
                                         GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU));
    if (plan.bringToTop) {
        for (int c = 0; c < kHotspotCols; ++c)
            if (const uint32_t w = gSlots.at(k, c).hWnd) BringWindowToTop(AsWindow(w));
        DebugLogf("hotspot windows of row %d to the top", k);
        return 1;
    }
    if (plan.k < 0) {
        DebugLog("no structure window for it");
        return 0;
    }
    HINSTANCE inst = hParent ? HINSTANCE(GetWindowLongPtrA(hParent, GWLP_HINSTANCE)) : GetModuleHandleA(nullptr);
    if (!registerhotspotclass(inst)) return 0;
    HotspotWindow* o = new HotspotWindow(false, plan.k, plan.k);
    HWND w = QvxCreateWindow(o, 0, "VUGPAINT", "", WS_OVERLAPPEDWINDOW, plan.x, plan.y, kHotspotWidth,
                             kHotspotHeight, hParent, nullptr, inst);
    if (!w) {
        delete o;
        return 0;
    }
    o->owned = true;
    gSlots.Opened(plan, Handle(w));
    DebugLogf("hotspot window %d,%d for structure %ld", plan.k, plan.k, plan.lStruc);
    if (!placehotspotwindow(w, plan.k, plan.k)) DebugLog("hotspot window cascaded");
    o->placed = true;
    SetWindowTextA(w, "");
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    requesthotspotstruc(w);
    return 1;
}

int requesthotspotstruc(HWND hWnd) {
    DebugLog("launchvug from hotspot.c: 1");
    VugLink* link = ProgramVugLink();
    if (!link || !launchvug(1, SW_SHOWMINNOACTIVE)) {
        resethotspotslot();
        return 0;
    }
    bVugFetchPending = 1;
    const long lStruc = long(gSlots.at(gSlots.servedRow(), gSlots.servedCol()).lStruc) - 1;
    link->PostDdeExec(VugOpenRecordCommand(strucLibrary.szStructures, lStruc));
    DebugLog("Vug [opened]");
    // A refused or unanswered [open] would hand back whatever is open.
    if (link->LastExecAnswered() && link->bExecAccepted) {
        DebugLog("Vug REQuested for Struc - DDE_ITEM_STRUCTURE");
        EnableWindow(hWnd, FALSE);
        gServing = true;
        if (!link->Request(kItemStructure, 5000)) {
            DebugLog("Timed out on REQUEST for structure");
            gSlots.ClearServed();
        }
        gServing = false;
        EnableWindow(hWnd, TRUE);
    } else {
        DebugLog("[open] not taken: no structure asked for");
    }
    resethotspotslot();
    if (IsWindow(hWnd)) UpdateWindow(hWnd);
    return link->Connected() ? 1 : 0;
}

void RxHotSpotStruc(const std::vector<uint8_t>& value) {
    DebugLog("Rx Struc...");
    if (!gServing) {
        DebugLog("Rx Struc... no structure window waits: dropped");
        return;
    }
    if (const uint32_t w = gSlots.Received(value)) InvalidateRect(AsWindow(w), nullptr, TRUE);
    DebugLog("Rx Struc... end");
}

int PokePaintDemand(HWND hWnd, const RECT& rect, const std::vector<uint8_t>& blob) {
    if (!hWnd || IsIconic(hWnd)) return 0;
    VugLink* link = ProgramVugLink();
    if (!link || !link->Connected()) {
        DebugLog("paint demand: no structure program");
        return 0;
    }
    DebugLogf("rectangle=%d,%d,%d,%d", int(rect.left), int(rect.top), int(rect.right), int(rect.bottom));
    DebugLog("PackandPost DDE_ITEM_POKE_PAINT");
    const int ok = link->PokePaintDemand(Handle(hWnd), VugRect{rect.left, rect.top, rect.right, rect.bottom}, blob);
    if (!ok) DebugLog("paint demand not taken");
    return ok;
}

void hotspotdestroyed(HWND hWnd) {
    if (!gSlots.Destroyed(Handle(hWnd), bMaskRebuild)) return;
    DebugLog("hotspot slots freed");
    // The query window shares the font.
    if (!hSSSWnd && hHotspotFont) {
        DeleteObject(hHotspotFont);
        hHotspotFont = nullptr;
    }
}

void closehotspotwindows(HWND, int bClose) {
    std::vector<HWND> open;
    for (int r = 0; r < kHotspotRows; ++r)
        for (int c = 0; c < kHotspotCols; ++c)
            if (const uint32_t w = gSlots.at(r, c).hWnd) open.push_back(AsWindow(w));
    if (bClose)
        for (HWND w : open)
            if (IsWindow(w)) SendMessageA(w, WM_CLOSE, 0, 0);
    for (int r = 0; r < kHotspotRows; ++r)
        for (int c = 0; c < kHotspotCols; ++c) gSlots.at(r, c).hWnd = 0;
    bVugFetchPending = 0;
}

void freeallghstruct(int) { gSlots.FreeAll(); }

// The side repaints the query window when its query changes.
void clearsssstruc() {
    if (VugSide* side = ProgramVugSide()) side->clearsssstruc();
}

void movehotspotwindow(HWND) {}

void resethotspotslot() { gSlots.ResetServed(); }

}  // namespace qvx
