/*
 * Implements the formatter's user-control platform with GDI, on the DC and window held in the
 * format context. InstallSgmlUserControls registers one object for the whole program. Pictures
 * come in through two function pointers that may be unset, are kept as metafile handles in an
 * SgmlPictureRecord, played by PlayPicture and deleted by DeletePicture. A structure drawing
 * travels over the clipboard, from which GetStructureMetaFilePict takes a copy. Fonts and mapping
 * changes are undone after each use, so the formatter finds its DC as it left it.
 */
#include "display/win32/sgmluser_win.h"

#include "platform/win32/qvxsgml_win.h"
#include "support/debuglog.h"

namespace qvx {

int (*pfnStructureToClipboard)(HWND hWnd, const char* name) = nullptr;
BOOL (*pfnGetPrintMetafile)(const char* path, HDC hDC, METAFILEPICT* pMFP, BOOL* pbZol,
                            HENHMETAFILE* phEmf) = nullptr;

namespace {

constexpr int kIconId = 451;
constexpr int kChevronId = 659;

HDC Dc(SgmlFormatContext* X) { return static_cast<HDC>(X->hDC); }

// The formatter's font of the text a control stands in, selected into the
// context's DC; the font it replaced (nullptr when none was selected).
HGDIOBJ SelectRowFont(SgmlFormatContext* X) {
    // Without a device font the text is measured and drawn in whatever font the DC holds. A caller
    // that gets a non-null result must select it back.
    HFONT f = QvxSgmlDeviceFont(&X->fontData, X->currentFont);
    return f ? SelectObject(Dc(X), f) : nullptr;
}

class GdiUserPlatform : public SgmlUserPlatform {
public:
    void* LoadIcon451() override {
        // Loaded without LR_SHARED, so the icon belongs to the caller and has to go back through
        // DestroyIcon.
        return LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconId), IMAGE_ICON,
                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0);
    }
    void DestroyIcon(void* icon) override {
        // The leading :: reaches the Windows function; the plain name would call this method
        // again.
        if (icon) ::DestroyIcon(static_cast<HICON>(icon));
    }
    void IconSize(int32_t* cx, int32_t* cy) override {
        *cx = GetSystemMetrics(SM_CXICON);
        *cy = GetSystemMetrics(SM_CYICON);
    }
    void* LoadChevron(int32_t* width) override {
        HBITMAP b = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                    MAKEINTRESOURCEA(kChevronId), IMAGE_BITMAP, 0, 0, 0));
        BITMAP bm{};
        // *width keeps the caller's value when the bitmap is missing or cannot be read.
        if (b && GetObjectA(b, sizeof bm, &bm)) *width = bm.bmWidth;
        return b;
    }
    void FreeBitmap(void* bitmap) override {
        if (bitmap) DeleteObject(static_cast<HBITMAP>(bitmap));
    }
    int StructurePicture(SgmlFormatContext* X, const char* name, SgmlPictureRecord* pict) override {
        // Three answers: -1 when no link is installed, 0 when the link or the clipboard gave no
        // drawing, 1 when pict holds a metafile.
        if (!pfnStructureToClipboard) return -1;
        METAFILEPICT mfp{};
        if (!GetStructureMetaFilePict(static_cast<HWND>(X->hWnd), 0, 0, name, &mfp)) return 0;
        pict->mm = mfp.mm;
        pict->xExt = mfp.xExt;
        pict->yExt = mfp.yExt;
        pict->hMF = mfp.hMF;
        return 1;
    }
    bool RecordPicture(SgmlFormatContext* X, const char* path, SgmlPictureRecord* pict) override {
        if (!pfnGetPrintMetafile) return false;
        METAFILEPICT mfp{};
        BOOL zol = FALSE;
        HENHMETAFILE emf = nullptr;
        if (!pfnGetPrintMetafile(path, Dc(X), &mfp, &zol, &emf)) return false;
        pict->mm = mfp.mm;
        pict->xExt = mfp.xExt;
        pict->yExt = mfp.yExt;
        // This handle is stored as it came, without the copy made of the enhanced metafile below,
        // and DeletePicture deletes it later.
        pict->hMF = mfp.hMF;
        if (zol && emf) {
            // The control keeps a drawing of its own: the picture code's
            // current drawing is replaced with the next record.
            pict->hEmf = CopyEnhMetaFileA(emf, nullptr);
            // If the copy fails bZol stays false, so PlayPicture falls back to hMF.
            pict->bZol = pict->hEmf != nullptr;
        }
        return true;
    }
    void DeletePicture(SgmlPictureRecord* pict) override {
        if (pict->hMF) DeleteMetaFile(static_cast<HMETAFILE>(pict->hMF));
        if (pict->hEmf) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(pict->hEmf));
        // Clearing both handles makes a second call harmless.
        pict->hMF = pict->hEmf = nullptr;
    }
    SgmlEmfInfo EmfInfo(void* hEmf) override {
        SgmlEmfInfo e;
        ENHMETAHEADER h{};
        // Without a readable header the result keeps the defaults of SgmlEmfInfo.
        if (hEmf && GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(hEmf), sizeof h, &h)) {
            e.refWidth = h.szlDevice.cx;
            e.boundsWidth = h.rclBounds.right - h.rclBounds.left;
            e.boundsHeight = h.rclBounds.bottom - h.rclBounds.top;
        }
        return e;
    }
    SgmlDeviceCaps Caps(SgmlFormatContext* X) override {
        SgmlDeviceCaps c;
        HDC dc = Dc(X);
        // The DC and the window are asked separately: if one is missing, only its own fields keep
        // their defaults.
        if (dc) {
            c.horzRes = GetDeviceCaps(dc, HORZRES);
            c.vertRes = GetDeviceCaps(dc, VERTRES);
            c.horzSize = GetDeviceCaps(dc, HORZSIZE);
            c.vertSize = GetDeviceCaps(dc, VERTSIZE);
            c.display = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
        }
        RECT rc{};
        if (X->hWnd && GetClientRect(static_cast<HWND>(X->hWnd), &rc)) {
            c.clientLeft = rc.left;
            c.clientRight = rc.right;
        }
        return c;
    }
    void TextExtent(SgmlFormatContext* X, const char* text, size_t n, int32_t* cx,
                    int32_t* cy) override {
        // The extent is 0 by 0 when there is no DC.
        SIZE s{};
        if (HDC dc = Dc(X)) {
            HGDIOBJ old = SelectRowFont(X);
            GetTextExtentPoint32A(dc, text, int(n), &s);
            if (old) SelectObject(dc, old);
        }
        *cx = s.cx;
        *cy = s.cy;
    }
    void Polyline(SgmlFormatContext* X, const std::vector<SgmlPoint>& points) override {
        HDC dc = Dc(X);
        // A single point only moves the pen and draws nothing.
        if (!dc || points.empty()) return;
        MoveToEx(dc, points[0].x, points[0].y, nullptr);
        for (size_t i = 1; i < points.size(); ++i) LineTo(dc, points[i].x, points[i].y);
    }
    void DrawIcon(SgmlFormatContext* X, int32_t x, int32_t y, void* icon) override {
        if (Dc(X) && icon) ::DrawIcon(Dc(X), x, y, static_cast<HICON>(icon));
    }
    void DrawTextAt(SgmlFormatContext* X, int32_t x, int32_t y, const char* text, size_t n) override {
        if (!Dc(X) || !n) return;
        HGDIOBJ old = SelectRowFont(X);
        TextOutA(Dc(X), x, y, text, int(n));
        if (old) SelectObject(Dc(X), old);
    }
    void DrawStretchedBitmap(SgmlFormatContext* X, void* bitmap, int32_t x, int32_t y, int32_t w,
                             int32_t h) override {
        // The qualifier is needed because this method hides the free function of the same name.
        qvx::DrawStretchedBitmap(Dc(X), static_cast<HBITMAP>(bitmap), x, y, w, h);
    }
    bool PlayPicture(SgmlFormatContext* X, const SgmlPictureRecord& pict, int32_t x, int32_t y,
                     int32_t w, int32_t h) override {
        HDC dc = Dc(X);
        if (!dc) return false;
        // Playing a metafile can change nearly any DC setting, so the whole state is saved and put
        // back.
        int saved = SaveDC(dc);
        // Moving the origin lets both branches draw from 0, 0: with x 30 and y 40 the picture's
        // corner lands 30 right and 40 down.
        OffsetViewportOrgEx(dc, x, y, nullptr);
        BOOL ok;
        if (pict.bZol && pict.hEmf) {
            SetViewportExtEx(dc, w, h, nullptr);
            RECT r{0, 0, w, h};
            DebugLogf("tempRect=%d,%d,%d,%d", 0, 0, int(w), int(h));
            ok = PlayEnhMetaFile(dc, static_cast<HENHMETAFILE>(pict.hEmf), &r);
        } else {
            // Anisotropic mode scales each axis on its own, so the picture fills w by h even when
            // its proportions differ.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetViewportExtEx(dc, w, h, nullptr);
            ok = PlayMetaFile(dc, static_cast<HMETAFILE>(pict.hMF));
        }
        RestoreDC(dc, saved);
        return ok != FALSE;
    }
    int SetBkMode(SgmlFormatContext* X, int mode) override {
        return Dc(X) ? ::SetBkMode(Dc(X), mode) : 0;
    }
};

}  // namespace

void InstallSgmlUserControls() {
    // Static because only its address is handed over, and it must outlive every context.
    static GdiUserPlatform gdi;
    SetSgmlUserPlatform(&gdi);
}

BOOL CopyMetaHandleFromClipboardData(HANDLE hData, METAFILEPICT* pMFP) {
    *pMFP = METAFILEPICT{};
    // The clipboard keeps ownership of hData, so it is only locked and read here, never freed. A
    // null handle leaves *pMFP cleared and gives FALSE.
    const METAFILEPICT* p = hData ? static_cast<const METAFILEPICT*>(GlobalLock(hData)) : nullptr;
    if (p) {
        *pMFP = *p;
        // The struct copy above brought over the clipboard's own handle; it is replaced by a
        // duplicate that the caller must delete.
        pMFP->hMF = p->hMF ? CopyMetaFileA(p->hMF, nullptr) : nullptr;
        GlobalUnlock(hData);
    }
    DebugLog(pMFP->hMF ? "CopyMetaHandleFromClipboardData ok" : "CopyMetaHandleFromClipboardData not ok");
    return pMFP->hMF != nullptr;
}

BOOL GetStructureMetaFilePict(HWND hWnd, int, int, const char* name, METAFILEPICT* pMFP) {
    // The link runs before the clipboard is opened here, because the program that delivers the
    // drawing has to open it itself.
    if (!pfnStructureToClipboard || !pfnStructureToClipboard(hWnd, name)) {
        DebugLog("copystructureasmetafiletoclip returns 0");
        return FALSE;
    }
    DebugLog("copystructureasmetafiletoclip returns ok");
    if (!IsClipboardFormatAvailable(CF_METAFILEPICT)) {
        DebugLog("clipboard format not available");
        return FALSE;
    }
    if (!OpenClipboard(hWnd)) {
        DebugLog("cannot open clipboard");
        return FALSE;
    }
    // The data handle is valid only while the clipboard is open, so the copy is finished before
    // closing.
    BOOL ok = CopyMetaHandleFromClipboardData(GetClipboardData(CF_METAFILEPICT), pMFP);
    CloseClipboard();
    return ok;
}

void DrawStretchedBitmap(HDC hDC, HBITMAP hBitmap, int x, int y, int width, int height) {
    if (!hDC || !hBitmap) return;
    BITMAP bm{};
    if (!GetObjectA(hBitmap, sizeof bm, &bm)) return;
    HDC mem = CreateCompatibleDC(hDC);
    if (!mem) return;
    SetMapMode(mem, GetMapMode(hDC));
    HGDIOBJ old = SelectObject(mem, hBitmap);
    StretchBlt(hDC, x, y, width, height, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The bitmap must leave the memory DC before the DC is deleted; the caller still owns it and
    // may select or delete it later.
    SelectObject(mem, old);
    DeleteDC(mem);
}

}  // namespace qvx
