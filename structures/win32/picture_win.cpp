/*
 * Turns the current picture into what GDI can show, print or copy: a ZOL text becomes an enhanced
 * metafile, a placeable metafile becomes a memory metafile sized for a device, and a bitmap file
 * stays as checked bytes. InstallPictureSide gives the picture lookup the callback that fills
 * hZolEmf, so it has to run before the lookup can make drawings. displayimage opens a single
 * viewer window, which loads its own copy of the picture on WM_CREATE and frees it on WM_DESTROY.
 * Printing and the clipboard work from the current picture instead, not from the viewer's copy.
 */
#include "structures/win32/picture_win.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/ini.h"
#include "config/prefs.h"
#include "config/win32/logfont_win.h"
#include "display/win32/sgmlview_win.h"
#include "platform/win32/wndclass.h"
#include "structures/cttable.h"
#include "structures/picformat.h"
#include "structures/picsource.h"
#include "structures/picview.h"
#include "structures/win32/hotspot_win.h"
#include "structures/zol.h"
#include "support/debuglog.h"
#include "support/resource.h"

namespace qvx {

// Owned here: the makeZol callback deletes the old drawing when it stores a new one. The viewer
// and the clipboard therefore take copies, while getprintmetafile only lends the handle.
HENHMETAFILE hZolEmf = nullptr;
// Set by displayimage and cleared in the viewer's WM_DESTROY; non-null makes displayimage raise
// the window instead of making a second one.
HWND hWMFViewer = nullptr;

namespace {

// Null until InstallPictureSide runs; Owner() then falls back to hStrucBoxOwner.
HWND gOwner = nullptr;

// The boxes' owner: the one given, else the record window.
HWND Owner() { return gOwner ? gOwner : static_cast<HWND>(hStrucBoxOwner); }

// The ZOL painter on a device context (an enhanced metafile's).
class GdiZolCanvas : public ZolCanvas {
public:
    // The context's own pen is kept so that the destructor can put it back; until the first Pen
    // call lines are drawn with the stock black pen.
    explicit GdiZolCanvas(HDC dc) : dc_(dc) { oldPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN)); }
    // A pen must not be deleted while it is selected, so the old one goes back first. The context
    // must still be open at this point, which is why create_metafile ends the canvas before
    // closing the metafile.
    ~GdiZolCanvas() override {
        SelectObject(dc_, oldPen_);
        if (pen_) DeleteObject(pen_);
    }
    // The width is in logical units, so the mapping set by paintzolmapping scales it. The new pen
    // is selected before the previous one is deleted; when none can be made, the previous pen
    // stays in use.
    void Pen(int32_t width) override {
        HPEN p = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
        if (!p) return;
        SelectObject(dc_, p);
        if (pen_) DeleteObject(pen_);
        pen_ = p;
    }
    void Segment(StrucPoint a, StrucPoint b) override {
        MoveToEx(dc_, a.x, a.y, nullptr);
        LineTo(dc_, b.x, b.y);
    }
    // Draws an open line through the points; a list of one point only moves the position and draws
    // nothing.
    void Polyline(const std::vector<StrucPoint>& p) override {
        if (p.empty()) return;
        MoveToEx(dc_, p[0].x, p[0].y, nullptr);
        for (size_t i = 1; i < p.size(); ++i) LineTo(dc_, p[i].x, p[i].y);
    }
    // Fills in black, while the outline is drawn with the pen currently selected, so its width
    // adds to the shape.
    void FillPolygon(const std::vector<StrucPoint>& p) override {
        std::vector<POINT> q;
        for (const StrucPoint& s : p) q.push_back(POINT{s.x, s.y});
        HGDIOBJ old = SelectObject(dc_, GetStockObject(BLACK_BRUSH));
        ::Polygon(dc_, q.data(), int(q.size()));
        SelectObject(dc_, old);
    }
    // The two points need not lie on the curve: GDI cuts the ellipse where the rays from its
    // centre through them meet it.
    void Arc(int32_t l, int32_t t, int32_t r, int32_t b, StrucPoint from, StrucPoint to) override {
        ::Arc(dc_, l, t, r, b, from.x, from.y, to.x, to.y);
    }
    // The point (x, y) is the bottom left corner of the character cell, and the background is left
    // transparent so that lines already drawn beneath stay visible. Without a font the character
    // is drawn in the one the context already has.
    void Char(int32_t x, int32_t y, char c, const LogFont& lf) override {
        LOGFONTA f = ToLOGFONT(lf);
        HFONT font = CreateFontIndirectA(&f);
        HGDIOBJ old = font ? SelectObject(dc_, font) : nullptr;
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_BOTTOM | TA_LEFT);
        ExtTextOutA(dc_, x, y, 0, nullptr, &c, 1, nullptr);
        if (font) {
            SelectObject(dc_, old);
            DeleteObject(font);
        }
    }

private:
    HDC dc_;
    HGDIOBJ oldPen_;
    HPEN pen_ = nullptr;
};

// Maps the drawing's units onto a viewport worked out from the screen's pixel aspect. In
// MM_ISOTROPIC mode the window extent has to be set before the viewport extent, because GDI
// adjusts the viewport to keep both axes at the same scale.
void paintzolmapping(HDC dc, const ZolHeader& d) {
    HDC screen = GetDC(nullptr);
    const int ax = GetDeviceCaps(screen, ASPECTX), ay = GetDeviceCaps(screen, ASPECTY);
    ReleaseDC(nullptr, screen);
    StrucSize v = zolviewport(d.width, d.height, ax, ay);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, d.width, d.height, nullptr);
    SetViewportExtEx(dc, v.cx, v.cy, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
}

// A placeable metafile's bytes checked; false after the reason.
// The viewer and the clipboard box a file without the key; printing and
// the record display only log it.
bool CheckedMetafile(HWND hWnd, const std::vector<uint8_t>& bytes, PlaceableInfo& info, bool box) {
    // Fills info as well as checking; MetafileOf takes the bounds, the units per inch and the data
    // size from it.
    PicCheck c = ReadPlaceable(bytes.data(), bytes.size(), info);
    if (c == PicCheck::kKey && box) {
        ShowTextBox(hWnd, "metafile not placeable", "scaling info missing", 0);
        return false;
    }
    if (c != PicCheck::kOk) {
        DebugLogf("metafile refused: %s", PicCheckText(c));
        return false;
    }
    return true;
}

// The memory metafile of checked bytes, sized for dc.
BOOL MetafileOf(HWND hWnd, HDC dc, const std::vector<uint8_t>& bytes, METAFILEPICT* pMFP, bool box) {
    PlaceableInfo info;
    if (!CheckedMetafile(hWnd, bytes, info, box)) return FALSE;
    // A printer makes no font of a label font without height or face: the
    // screen atom font stands in (the picture's units are the screen's).
    std::vector<uint8_t> mended;
    // Points at the caller's bytes unless a mended copy is needed, so the caller's picture is
    // never changed.
    const std::vector<uint8_t>* use = &bytes;
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY) {
        // The atom font counts only when it has both a height and a face name; lacking either, the
        // stock fixed font is used, since a half-empty font would leave the labels as they were.
        const LogFont& atom = InitSettings.lfAtomD.lfHeight && InitSettings.lfAtomD.lfFaceName[0]
                                  ? InitSettings.lfAtomD
                                  : lfStockSystemFixed;
        mended = bytes;
        if (MendMetafileFonts(mended, int16_t(atom.lfHeight), atom.lfFaceName)) {
            DebugLog("metafile label fonts without height or face replaced");
            use = &mended;
        }
    }
    // The placeable header is no part of the metafile proper, so the data starts after it. GDI
    // makes its own copy of the bits, so both byte vectors may go when this returns.
    HMETAFILE mf = SetMetaFileBitsEx(UINT(info.MetaBytes()), use->data() + kPlaceableSize);
    if (!mf) {
        DebugLog("error in setmetafilebits");
        return FALSE;
    }
    // The caller now owns hMF and has to delete it with DeleteMetaFile; mm is not set here.
    pMFP->hMF = mf;
    // Each axis uses its own resolution, so the picture keeps its proportions on a device whose
    // horizontal and vertical dpi differ.
    pMFP->xExt = metafileextent(GetDeviceCaps(dc, LOGPIXELSX), info.right - info.left, info.inch);
    pMFP->yExt = metafileextent(GetDeviceCaps(dc, LOGPIXELSY), info.bottom - info.top, info.inch);
    return TRUE;
}

// The current metafile picture (store record or file) sized for dc.
BOOL MetafileFor(HWND hWnd, HDC dc, METAFILEPICT* pMFP, bool box) {
    std::vector<uint8_t> bytes;
    bool fromStore = false;
    if (!ReadCurrentPictureBytes(bytes, fromStore)) return FALSE;
    return MetafileOf(hWnd, dc, bytes, pMFP, box);
}

// Four conditions must hold together: bitmaps switched on, database 1, a picture that comes from a
// file rather than the store, and no ZOL drawing. Load and CopyIMAGEToClipboard test for ZOL first
// and treat whatever is left over as a metafile.
bool CurrentIsBitmap() {
    const PictureLookup& src = CurrentPictureLookup();
    return src.useBitmaps && src.database == 1 && !PictureFromStore() && !CurrentPicture().bZolStyleImage;
}

// The bitmap file's bytes, checked.
bool CurrentBitmap(std::vector<uint8_t>& bytes, BitmapInfo& info) {
    // A refused file is only logged; no box is shown, and the viewer then paints its text instead.
    bool fromStore = false;
    if (!ReadCurrentPictureBytes(bytes, fromStore)) return false;
    PicCheck c = ReadBitmapFile(bytes.data(), bytes.size(), info);
    if (c != PicCheck::kOk) DebugLogf("bitmap refused: %s", PicCheckText(c));
    return c == PicCheck::kOk;
}

// The viewer: its picture is loaded once, when it opens.
class ViewerWindow : public QvxWindow {
public:
    enum Kind { kNone, kBitmap, kMetafile, kZol } kind = kNone;
    std::vector<uint8_t> bmp;
    BitmapInfo bmpInfo;
    HMETAFILE mf = nullptr;
    HENHMETAFILE emf = nullptr;
    // Set by displayimage before the window is created, because SizeToPicture reads it during
    // WM_CREATE, while the creating call is still running.
    bool coordsRead = false;
    // Keeps repeated repaints from writing the same failure to the log again.
    bool reported = false;

    void Load(HWND w) {
        Free();
        if (CurrentPicture().lmononumber == 0) return;
        if (CurrentPicture().bZolStyleImage) {
            // A copy, because the next drawing deletes hZolEmf while this window may still be
            // open.
            if (hZolEmf) emf = CopyEnhMetaFileA(hZolEmf, nullptr);
            kind = emf ? kZol : kNone;
        } else if (CurrentIsBitmap()) {
            kind = CurrentBitmap(bmp, bmpInfo) ? kBitmap : kNone;
        } else {
            METAFILEPICT m{};
            if (getviewermetafile(w, &m)) {
                // The window takes over the metafile, and Free deletes it. The extents are kept
                // because SizeToPicture needs them and the handle alone does not give them.
                mf = m.hMF;
                size_ = SIZE{m.xExt, m.yExt};
                kind = kMetafile;
            }
        }
    }
    void Free() {
        if (mf) DeleteMetaFile(mf);
        if (emf) DeleteEnhMetaFile(emf);
        mf = nullptr;
        emf = nullptr;
        bmp.clear();
        kind = kNone;
    }
    LRESULT Message(HWND w, UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_CREATE:
            Load(w);
            SizeToPicture(w);
            return 0;
        case WM_PAINT:
            Paint(w);
            return 0;
        // Saves the whole window rectangle in screen coordinates, whoever moved the window;
        // displayimage reads the same key at the next opening.
        case WM_MOVE:
        case WM_SIZE: {
            RECT r;
            GetWindowRect(w, &r);
            writerectkey(kTsPrefsSection, "DiagramCoords", Rect{r.left, r.top, r.right, r.bottom}, nullptr);
            break;
        }
        case WM_CLOSE:
            DestroyWindow(w);
            return 0;
        case WM_DESTROY: {
            Free();
            // Cleared before the callback below, so that code it runs finds no viewer open, and
            // the next displayimage makes a new window instead of raising a destroyed one.
            hWMFViewer = nullptr;
            // The record window's tool buttons follow the viewer.
            const SgmlViewFrame& f = sgmlviewframe();
            if (f.enableviewbuttons && f.hViewWnd) f.enableviewbuttons(f.hViewWnd);
            return 0;
        }
        }
        return DefWindowProcA(w, msg, wp, lp);
    }

private:
    SIZE size_{0, 0};

    // Works out the window size from the loaded picture, so it has to follow Load. It starts from
    // the position the window was created at and hands placeviewer the owner's client area, which
    // stays all zero when there is no owner.
    void SizeToPicture(HWND w) {
        ViewerFrame f;
        f.cxBorder = GetSystemMetrics(SM_CXBORDER);
        f.cyBorder = GetSystemMetrics(SM_CYBORDER);
        f.cyCaption = GetSystemMetrics(SM_CYCAPTION);
        f.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
        f.cyVScroll = GetSystemMetrics(SM_CYVSCROLL);
        ViewerSize s;
        if (kind == kBitmap) {
            // A negative height marks a bitmap stored from the top row down; its size is the
            // absolute value, so -300 gives 300 rows.
            s = viewersize(bmpInfo.width, bmpInfo.height < 0 ? -bmpInfo.height : bmpInfo.height, f);
        } else if (kind == kMetafile) {
            s = viewersize(size_.cx, size_.cy, f);
        } else if (kind == kZol) {
            ENHMETAHEADER h{};
            GetEnhMetaFileHeader(emf, sizeof h, &h);
            s = zolviewersize(h.rclBounds.right - h.rclBounds.left, h.rclBounds.bottom - h.rclBounds.top, f);
        } else {
            // Room enough for the "No picture" text that Paint writes.
            s = viewersize(200, 40, f);
        }
        RECT m{0, 0, 0, 0};
        if (HWND owner = GetWindow(w, GW_OWNER)) GetClientRect(owner, &m);
        RECT now;
        GetWindowRect(w, &now);
        int32_t x = now.left, y = now.top;
        placeviewer(coordsRead, x, y, s, Rect{m.left, m.top, m.right, m.bottom}, f);
        MoveWindow(w, x, y, s.cx, s.cy, FALSE);
    }

    void Paint(HWND w) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT c;
        GetClientRect(w, &c);
        bool ok = true;
        if (kind == kBitmap) {
            const int h = bmpInfo.height < 0 ? -bmpInfo.height : bmpInfo.height;
            SetStretchBltMode(dc, COLORONCOLOR);
            // Drawn at its own size from the top left corner, not stretched to the window. The
            // info header follows the file header directly, while the pixels are found through
            // bitsOffset.
            ok = StretchDIBits(dc, 0, 0, bmpInfo.width, h, 0, 0, bmpInfo.width, h, bmp.data() + bmpInfo.bitsOffset,
                               reinterpret_cast<const BITMAPINFO*>(bmp.data() + kBmpFileHeaderSize), DIB_RGB_COLORS,
                               SRCCOPY) != 0;
        } else if (kind == kMetafile) {
            // The viewport is the whole client area, so the picture stretches with the window,
            // each axis on its own. The 100 by 100 extent is a starting value that gives way when
            // the metafile sets its own.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, 100, 100, nullptr);
            SetViewportExtEx(dc, c.right, c.bottom, nullptr);
            if (!PlayMetaFile(dc, mf)) {
                DebugLog("PlayMetaFile failed 1");
                ok = false;
            }
        } else if (kind == kZol) {
            // Leaves a margin of 10 pixels on each side: a client area of 300 by 200 puts the
            // drawing in (10, 10) to (290, 190).
            RECT r{c.left + 10, c.top + 10, c.right - 10, c.bottom - 10};
            if (!PlayEnhMetaFile(dc, emf, &r)) {
                DebugLog("PlayEnhMetaFile failed 2");
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            // The metafile branch changes the mapping, so it is set back to pixels before the text
            // is placed at (4, 4).
            SetMapMode(dc, MM_TEXT);
            const char* t = "No picture";
            TextOutA(dc, 4, 4, t, int(std::strlen(t)));
            if (!reported) DebugLog("picture cannot be shown");
            reported = true;
        }
        EndPaint(w, &ps);
    }
};

ViewerWindow gViewer;

}  // namespace

void InstallPictureSide(HWND hOwner) {
    gOwner = hOwner;
    PictureLookup& src = CurrentPictureLookup();
    src.owner = hOwner;
    // The new drawing is made before the old one is deleted, so a failure leaves hZolEmf as it
    // was. Owner() is asked at each call, not once at installation.
    src.makeZol = [](const std::string& text) {
        HENHMETAFILE e = nullptr;
        if (!create_metafile(Owner(), text, &e)) return false;
        if (hZolEmf) DeleteEnhMetaFile(hZolEmf);
        hZolEmf = e;
        return true;
    };
}

BOOL create_metafile(HWND hWnd, const std::string& text, HENHMETAFILE* phEmf) {
    DebugLog("in create_metafile");
    ZolHeader parsed, laid;
    parsezol(hWnd, text, &parsed);
    layoutzol(&laid, parsed);
    // No file name keeps the metafile in memory, and no reference context means the display's
    // resolution is used.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!dc) return FALSE;
    paintzolmapping(dc, laid);
    {
        // The inner block ends the canvas, and with it the selected pen, before CloseEnhMetaFile
        // below makes the context unusable.
        GdiZolCanvas canvas(dc);
        paintzol(canvas, laid);
    }
    *phEmf = CloseEnhMetaFile(dc);
    if (!*phEmf) {
        ShowTextBox(hWnd, "Error creating Metafile", "", 0);
        return FALSE;
    }
    return TRUE;
}

BOOL getviewermetafile(HWND hWnd, METAFILEPICT* pMFP) {
    HDC dc = GetDC(hWnd);
    BOOL ok = MetafileFor(hWnd, dc, pMFP, true);
    ReleaseDC(hWnd, dc);
    return ok;
}

// Editions other than 1 and 2 have nothing to print here. In edition 2 *pbZol is set to FALSE
// first, so it is right on the later failures too; in edition 1 it is left untouched and the
// caller has to set it beforehand.
BOOL getprintmetafile(const char* szPath, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                      HENHMETAFILE* phEmf) {
    const PictureLookup& src = CurrentPictureLookup();
    const PictureState& st = CurrentPicture();
    DebugLogf("printing metafile, bZolStyleImage=%d,", int(st.bZolStyleImage));
    if (src.edition != 1 && src.edition != 2) return FALSE;
    if (src.edition == 2 && pbZol) *pbZol = FALSE;
    if (src.edition == 2 && st.bZolStyleImage) {
        if (!hZolEmf) return FALSE;
        ENHMETAHEADER h{};
        if (!GetEnhMetaFileHeader(hZolEmf, sizeof h, &h)) return FALSE;
        const int32_t k = zolprintscale(h.szlDevice.cx, GetDeviceCaps(hDC, VERTSIZE));
        if (k == 0) return FALSE;
        // Lent, not copied: the caller must not delete it, and it is valid only until the next
        // drawing replaces it.
        if (phEmf) *phEmf = hZolEmf;
        if (pbZol) *pbZol = TRUE;
        // The bounds in device units times the whole factor k: a drawing 200 wide and 150 high
        // with k = 3 gives 600 by 450. hMF is not set in this case.
        pMFP->xExt = (h.rclBounds.right - h.rclBounds.left) * k;
        pMFP->yExt = (h.rclBounds.bottom - h.rclBounds.top) * k;
        return TRUE;
    }
    // A store picture ignores szPath; the path matters only for pictures kept as files.
    if (PictureFromStore()) return MetafileFor(Owner(), hDC, pMFP, false);
    std::vector<uint8_t> bytes;
    if (!szPath || !ReadPictureFile(szPath, bytes)) {
        DebugLogf("cannot read picture %s", szPath ? szPath : "");
        return FALSE;
    }
    return MetafileOf(Owner(), hDC, bytes, pMFP, false);
}

BOOL registerwmfviewer(HINSTANCE hInstance) {
    WNDCLASSA known;
    // A class already registered counts as success, so calling this again does no harm.
    if (GetClassInfoA(hInstance, "WMFViewer", &known)) return TRUE;
    QvxClass c;
    c.name = "WMFViewer";
    // The redraw styles repaint the whole window on a size change, which the viewer needs because
    // metafiles and drawings are scaled to the client area.
    c.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    c.windowExtra = 4;
    c.instance = hInstance;
    c.icon = LoadIconA(hInstance, "cd_icon");
    c.cursor = LoadCursor(nullptr, IDC_ARROW);
    c.background = HBRUSH(COLOR_WINDOW + 1);
    return QvxRegisterClass(c) != 0;
}

void displayimage(HWND hParent, int nImage, long lRecord) {
    const PictureLookup& src = CurrentPictureLookup();
    const PictureState& st = CurrentPicture();
    DebugLogf("display image num=%ld,lmononumber=%ld,zolstyle=%d", long(nImage), long(st.lmononumber),
              int(st.bZolStyleImage));
    // Edition 3 and the sub-records of an edition-2 block show their
    // structures in structure windows, not pictures.
    const bool structures = src.edition != 1 && (src.edition != 2 || lRecord != src.blockstart);
    if (!structures && st.lmononumber == 0) return;
    if (structures) {
        openhotspotwindows(hParent, 0, 3, 0, lRecord);
        return;
    }
    if (hWMFViewer) {
        DebugLog("bring himage to top");
        // Raising does not reload: the picture was read on WM_CREATE, so the window must be
        // destroyed and opened again to show a different one.
        BringWindowToTop(hWMFViewer);
        return;
    }
    RECT pr{0, 0, 0, 0};
    if (hParent) GetWindowRect(hParent, &pr);
    Rect r;
    // Has to come before the creation below, which runs WM_CREATE and so SizeToPicture. Without
    // stored coordinates the window starts as an empty rectangle and gets its size there.
    gViewer.coordsRead = readrectkey(kTsPrefsSection, "DiagramCoords", &r, pr.right - pr.left,
                                     pr.bottom - pr.top, nullptr) != 0;
    if (!gViewer.coordsRead) r = Rect{};
    // Shown without taking the keyboard: the record window keeps its keys
    // (the viewer follows each record step).
    hWMFViewer = QvxCreateWindow(&gViewer, 0, "WMFViewer", "", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top, hParent, nullptr,
                                 GetModuleHandleA(nullptr));
    if (!hWMFViewer) {
        DebugLogf("viewer not made: %lu (%d: %ld %ld %ld %ld)", GetLastError(), int(gViewer.coordsRead), long(r.left),
                  long(r.top), long(r.right), long(r.bottom));
        return;
    }
    ShowWindow(hWMFViewer, SW_SHOWNOACTIVATE);
    UpdateWindow(hWMFViewer);
}

void CopyIMAGEToClipboard(HWND hWnd) {
    if (!OpenClipboard(hWnd)) return;
    // Emptied before the picture is looked at, so a copy without a picture, or one that fails,
    // leaves nothing of the old content behind.
    EmptyClipboard();
    const PictureState& st = CurrentPicture();
    if (st.lmononumber == 0) {
        CloseClipboard();
        return;
    }
    if (st.bZolStyleImage) {
        if (hZolEmf) {
            HENHMETAFILE copy = CopyEnhMetaFileA(hZolEmf, nullptr);
            // Once SetClipboardData succeeds the system owns the handle; only a refused copy is
            // deleted here.
            if (copy && !SetClipboardData(CF_ENHMETAFILE, copy)) DeleteEnhMetaFile(copy);
        }
    } else if (CurrentIsBitmap()) {
        std::vector<uint8_t> bytes;
        BitmapInfo info;
        if (CurrentBitmap(bytes, info)) {
            // A packed DIB: the info header and colours, then the bits.
            const size_t n = info.infoBytes + info.bitsSize;
            HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
            uint8_t* p = g ? static_cast<uint8_t*>(GlobalLock(g)) : nullptr;
            if (p) {
                std::memcpy(p, bytes.data() + kBmpFileHeaderSize, info.infoBytes);
                std::memcpy(p + info.infoBytes, bytes.data() + info.bitsOffset, info.bitsSize);
                GlobalUnlock(g);
                if (!SetClipboardData(CF_DIB, g)) {
                    GlobalFree(g);
                    ErrorBox(hWnd, 89);
                }
            } else if (g) {
                GlobalFree(g);
            }
        }
    } else {
        METAFILEPICT loaded{};
        if (getviewermetafile(hWnd, &loaded)) {
            // The picture is played into a second metafile that sets its own window extent, so
            // that a program pasting it gets a mapping to scale by.
            HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
            HDC mdc = g ? CreateMetaFileA(nullptr) : nullptr;
            METAFILEPICT* p = mdc ? static_cast<METAFILEPICT*>(GlobalLock(g)) : nullptr;
            if (p) {
                HDC screen = GetDC(nullptr);
                p->mm = MM_ANISOTROPIC;
                // For MM_ANISOTROPIC the clipboard format expects 0.01 mm, not the pixels
                // getviewermetafile returns; the pixel sizes still serve as the window extent
                // below.
                p->xExt = pixelstohimetric(loaded.xExt, GetDeviceCaps(screen, LOGPIXELSX));
                p->yExt = pixelstohimetric(loaded.yExt, GetDeviceCaps(screen, LOGPIXELSY));
                ReleaseDC(nullptr, screen);
                SetMapMode(mdc, MM_ANISOTROPIC);
                SetWindowOrgEx(mdc, 0, 0, nullptr);
                SetWindowExtEx(mdc, loaded.xExt, loaded.yExt, nullptr);
                SetBkMode(mdc, OPAQUE);
                if (!PlayMetaFile(mdc, loaded.hMF)) {
                    DebugLog("PlayMetaFile failed 3");
                    ShowTextBox(hWnd, "Error", "PlayMetaFile failed", 0);
                }
                // Closing ends the recording and yields the handle, so it must come before hMF is
                // stored and the block unlocked.
                HMETAFILE made = CloseMetaFile(mdc);
                p->hMF = made;
                GlobalUnlock(g);
                if (!made || !SetClipboardData(CF_METAFILEPICT, g)) {
                    ErrorBox(hWnd, 89);
                    // Freeing the block releases only the METAFILEPICT, not the metafile it names,
                    // so a refused copy needs both calls.
                    if (made) DeleteMetaFile(made);
                    GlobalFree(g);
                }
            } else {
                // A metafile context can be got rid of only by closing it, which gives a handle
                // that has to be deleted in turn.
                if (mdc) DeleteMetaFile(CloseMetaFile(mdc));
                if (g) GlobalFree(g);
            }
            // Needed on both paths: the clipboard got the newly recorded metafile, never this one.
            DeleteMetaFile(loaded.hMF);
        }
    }
    CloseClipboard();
}

}  // namespace qvx
