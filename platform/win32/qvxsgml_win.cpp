/*
 * Implements the formatter's drawing and measuring device on GDI, and creates the screen fonts
 * kept in the font table. A device measures on one device context and draws on another that Bind
 * can change, so layout does not depend on where the text is painted. Both paths take fonts and
 * character widths from a cache filled on first use. Screen devices borrow the table's fonts where
 * present, so those fonts must not be deleted while such a device is in use; other fonts are
 * created and deleted by the device itself.
 */
#include "platform/win32/qvxsgml_win.h"
#include "support/debuglog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/qvxdll_win.h"

namespace qvx {

namespace {

// The style bits begin at bit 8, so this reverses the s << 8 with which QvxSgmlCreateFonts builds
// its keys.
int StyleIndex(SgmlFontKey k) { return (k & kSgmlFontStyleMask) >> 8; }

LOGFONTA MakeLogFont(const SgmlFontEntry* e, SgmlFontKey k, int dpiY) {
    LOGFONTA lf{};
    int points = e ? ((k & kSgmlFontSmall) ? e->smallPoints : e->points) : ((k & kSgmlFontSmall) ? 7 : 10);
    // A negative height asks for character height without internal leading. 10 points at 96 dpi
    // give MulDiv(10, 96, 72) = 13, so -13; at 600 dpi the result is -83.
    lf.lfHeight = -MulDiv(points, dpiY, 72);
    lf.lfWeight = (k & kSgmlFontBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (k & kSgmlFontItalic) ? TRUE : FALSE;
    lf.lfUnderline = (k & kSgmlFontUnderline) ? TRUE : FALSE;
    lf.lfCharSet = BYTE(e ? e->charset : ANSI_CHARSET);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", e ? e->face : "Arial");
    return lf;
}

class GdiDevice : public ISgmlDevice {
public:
    // Only a printer context is used for measuring, and it stays the caller's, so it must outlive
    // the device. For a screen, or with no printer given, a memory context compatible with the
    // display is made and owned here.
    GdiDevice(HDC printer, ListGlobal* fonts, bool screen) : fonts_(fonts), screen_(screen) {
        if (printer && !screen) {
            measure_ = printer;
        } else {
            measure_ = own_ = CreateCompatibleDC(nullptr);
        }
        bound_ = measure_;
        dpiX_ = measure_ ? GetDeviceCaps(measure_, LOGPIXELSX) : 96;
        dpiY_ = measure_ ? GetDeviceCaps(measure_, LOGPIXELSY) : 96;
        if (dpiX_ <= 0) dpiX_ = 96;
        if (dpiY_ <= 0) dpiY_ = 96;
    }
    ~GdiDevice() override {
        for (Face& f : faces_)
            if (f.owned && f.font) DeleteObject(f.font);
        if (own_) DeleteDC(own_);
    }

    // Null returns drawing to the measuring context. Widths and resolution do not change with the
    // binding.
    void Bind(void* hdc) override { bound_ = hdc ? static_cast<HDC>(hdc) : measure_; }
    void Resolution(int32_t* dpiX, int32_t* dpiY) override {
        *dpiX = dpiX_;
        *dpiY = dpiY_;
    }
    SgmlFontInfo FontInfo(SgmlFontKey k) override { return Get(k).info; }
    int32_t TextWidth(SgmlFontKey k, const char* text, size_t n) override {
        const Face& f = Get(k);
        int32_t w = 0;
        // The sum goes byte by byte through the cached widths, without kerning, and DrawText
        // spaces its characters by the same widths.
        for (size_t i = 0; i < n; ++i) w += f.widths[static_cast<unsigned char>(text[i])];
        return w;
    }
    // The origin is negated so that document point (x, y) lands at the device's top left corner:
    // with y = 500, a row at 520 is drawn at 20.
    void SetOrigin(int32_t x, int32_t y) override { SetViewportOrgEx(bound_, -x, -y, nullptr); }
    void DrawText(SgmlFontKey k, uint32_t colour, int32_t x, int32_t baseline, const char* text,
                  size_t n) override {
        if (!n) return;
        const Face& f = Get(k);
        dx_.resize(n);
        for (size_t i = 0; i < n; ++i) dx_[i] = f.widths[static_cast<unsigned char>(text[i])];
        HGDIOBJ oldFont = SelectObject(bound_, f.font);
        COLORREF oldColour = SetTextColor(bound_, colour);
        int oldMode = SetBkMode(bound_, TRANSPARENT);
        UINT oldAlign = SetTextAlign(bound_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        // Passing explicit advances makes the drawn text exactly as wide as TextWidth reported,
        // even when the bound context would space the font differently.
        ExtTextOutA(bound_, x, baseline, 0, nullptr, text, UINT(n), dx_.data());
        SetTextAlign(bound_, oldAlign);
        SetBkMode(bound_, oldMode);
        SetTextColor(bound_, oldColour);
        // The old font must go back, because a font still selected into a context cannot be
        // deleted.
        SelectObject(bound_, oldFont);
    }
    void FillRect(const SgmlRect& r, uint32_t colour) override {
        RECT rc{r.left, r.top, r.right, r.bottom};
        HBRUSH b = CreateSolidBrush(colour);
        ::FillRect(bound_, &rc, b);
        DeleteObject(b);
    }
    void InvertRect(const SgmlRect& r) override {
        RECT rc{r.left, r.top, r.right, r.bottom};
        ::InvertRect(bound_, &rc);
    }
    // One pixel per 96 dpi, rounded down but at least 1: 600 dpi gives 6, 72 dpi gives 1.
    int32_t RuleWidth() override { return std::max(1, dpiY_ / 96); }
    bool StartDoc(const char* name) override {
        DOCINFOA di{};
        di.cbSize = sizeof di;
        di.lpszDocName = name;
        return ::StartDocA(bound_, &di) > 0;
    }
    bool StartPage() override { return QvxStartPrinterPage(bound_); }
    bool EndPage() override { return ::EndPage(bound_) > 0; }
    bool EndDoc() override { return ::EndDoc(bound_) > 0; }
    bool AbortDoc() override { return ::AbortDoc(bound_) > 0; }

    HFONT Font(SgmlFontKey k) { return Get(k).font; }

private:
    struct Face {
        SgmlFontKey key;
        HFONT font;
        // True when the device created the font; a font borrowed from the table must not be
        // deleted by the destructor.
        bool owned;
        SgmlFontInfo info;
        int32_t widths[256];
    };

    // Finds the face for a key or builds and caches it. The reference points into a vector, so it
    // holds only until a call with a new key adds another face.
    const Face& Get(SgmlFontKey k) {
        for (const Face& f : faces_)
            if (f.key == k) return f;
        Face f{};
        f.key = k;
        int face = SgmlFontFace(k);
        const SgmlFontEntry* e = SgmlFontAt(fonts_, face);
        // An unknown face number falls back to the table's first face but is cached under the key
        // asked for. With no table entry at all, MakeLogFont supplies Arial.
        if (!e) e = SgmlFontAt(fonts_, 0);
        if (screen_ && e && e->screenFonts[StyleIndex(k)]) {
            f.font = reinterpret_cast<HFONT>(e->screenFonts[StyleIndex(k)]);
        } else {
            LOGFONTA lf = MakeLogFont(e, k, dpiY_);
            f.font = CreateFontIndirectA(&lf);
            f.owned = true;
        }
        HGDIOBJ old = SelectObject(measure_, f.font);
        TEXTMETRICA tm{};
        GetTextMetricsA(measure_, &tm);
        f.info.ascent = tm.tmAscent;
        f.info.descent = tm.tmDescent;
        f.info.leading = tm.tmExternalLeading;
        f.info.aveCharWidth = tm.tmAveCharWidth;
        INT w[256];
        // GetCharWidth32A can fail for some fonts; each character is then measured on its own.
        if (GetCharWidth32A(measure_, 0, 255, w)) {
            for (int i = 0; i < 256; ++i) f.widths[i] = w[i];
        } else {
            for (int i = 0; i < 256; ++i) {
                char c = char(i);
                SIZE s{};
                GetTextExtentPoint32A(measure_, &c, 1, &s);
                f.widths[i] = s.cx;
            }
        }
        SelectObject(measure_, old);
        faces_.push_back(f);
        return faces_.back();
    }

    ListGlobal* fonts_;
    bool screen_;
    HDC own_ = nullptr, measure_ = nullptr, bound_ = nullptr;
    int dpiX_ = 96, dpiY_ = 96;
    std::vector<Face> faces_;
    std::vector<INT> dx_;
};

}  // namespace

int QvxSgmlSelectDevice(HWND, HDC hDC, BOOL bScreen, ListGlobal* fontTable, SgmlFontData* fontData) {
    if (!fontData) return 0;
    // Replacing the pointer drops this holder's old device with its font cache; copies of the font
    // data that share it keep it alive.
    fontData->device = std::make_shared<GdiDevice>(hDC, fontTable, bScreen != FALSE);
    return 1;
}

int QvxSgmlDeviceInfo(HWND hWnd, const ListGlobal*, SgmlDeviceInfo* info, SgmlDeviceMetrics* metrics) {
    SgmlDeviceInfo d{};
    HDC screen = GetDC(nullptr);
    if (screen) {
        d.screenDpiX = GetDeviceCaps(screen, LOGPIXELSX);
        d.screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // Without a default printer both printer resolutions stay 0, and the function still returns 1.
    if (HDC printer = QvxGetPrinterDC(hWnd, 0, 0, 0)) {
        d.printerDpiX = GetDeviceCaps(printer, LOGPIXELSX);
        d.printerDpiY = GetDeviceCaps(printer, LOGPIXELSY);
        DeleteDC(printer);
    }
    if (info) *info = d;
    if (metrics) {
        metrics->screenDpiX = d.screenDpiX;
        metrics->screenDpiY = d.screenDpiY;
        metrics->printerDpiX = d.printerDpiX;
        metrics->printerDpiY = d.printerDpiY;
    }
    return 1;
}

int QvxSgmlCreateFonts(HWND hWnd, ListGlobal* fontTable) {
    if (!fontTable) return 0;
    // Old handles are deleted first, or overwriting them would leak the fonts.
    QvxSgmlDeleteFonts(hWnd, fontTable);
    HDC dc = GetDC(hWnd);
    int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(hWnd, dc);
    int ok = 1;
    for (int i = 0; SgmlFontEntry* e = SgmlFontAt(fontTable, i); ++i) {
        for (int s = 0; s < kSgmlFontStyles; ++s) {
            LOGFONTA lf = MakeLogFont(e, SgmlFontKey(s << 8), dpiY);
            HFONT f = CreateFontIndirectA(&lf);
            if (!f) ok = 0;
            // A failed creation stores 0, which makes GdiDevice create its own font for that
            // style.
            e->screenFonts[s] = reinterpret_cast<uintptr_t>(f);
        }
    }
    return ok;
}

void QvxSgmlDeleteFonts(HWND, ListGlobal* fontTable) {
    for (int i = 0; SgmlFontEntry* e = SgmlFontAt(fontTable, i); ++i) {
        for (uintptr_t& f : e->screenFonts) {
            if (f) DeleteObject(reinterpret_cast<HFONT>(f));
            // Zeroing the handle makes a repeated call harmless and marks the style as having no
            // screen font.
            f = 0;
        }
    }
}

bool QvxStartPrinterPage(HDC hDC) {
    if (::StartPage(hDC) <= 0) return false;
    DebugLog("printer page started");
    return true;
}

HFONT QvxSgmlDeviceFont(const SgmlFontData* fontData, SgmlFontKey key) {
    if (!fontData) return nullptr;
    // Gives null when no device is selected or it is not a GdiDevice. The font returned still
    // belongs to the device or the table, so the caller must not delete it.
    GdiDevice* d = dynamic_cast<GdiDevice*>(fontData->device.get());
    return d ? d->Font(key) : nullptr;
}

}  // namespace qvx
