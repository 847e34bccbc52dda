/*
 * Draws text lines and diagram lines into the record window and carries out the portable view's
 * screen requests (invalidate, scroll, invert, caret, clipboard) as Win32 calls. settextviewframe
 * has to run first, since it stores the window handles used here and installs gScreen as the
 * view's screen. Drawing goes through one counted DC: the first gettextdc sets it up and the last
 * releasetextdc gives it up. A paint lends its own DC to that count, so an invert made during the
 * paint lands in the same DC.
 */
#include "display/win32/textview_win.h"

#include <cstring>
#include <string>

#include "config/ini.h"
#include "config/win32/logfont_win.h"
#include "support/resource.h"
#include "textdb/specfile.h"

namespace qvx {

void (*pfnPaintTextDiagram)(HDC, const TextLine&, const RECT&, int) = nullptr;
void (*pfnTextViewSized)(HWND) = nullptr;

namespace {

TextViewFrame gFrame;
// Shared by nested holders; it stays valid while gDcCount is above 0. gDcSaved has a meaning only
// while gDcAdopted is true.
HDC gDc = nullptr;
int gDcCount = 0;
bool gDcAdopted = false;  // the DC is a paint's, not ours to release
int gDcSaved = 0;
HFONT gViewFont = nullptr;

void selectviewfont(HDC dc) {
    if (InitSettings.bViewDFont && gViewFont)
        SelectObject(dc, gViewFont);
    else
        SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
}

void setupdc(HDC dc) {
    const TextViewState& v = textview;
    selectviewfont(dc);
    SetMapMode(dc, MM_TEXT);
    // The origin must be set before the clip, because IntersectClipRect takes logical coordinates.
    // With hoffset 40 and barheight 25, logical (40, 0) falls on client pixel (0, 25).
    SetViewportOrgEx(dc, -v.hoffset, v.barheight, nullptr);
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    IntersectClipRect(dc, 0, 0, v.pagewidth, v.pageheight + 1);
}

// Draws lines into a DC whose origin is the text area's top left.
class DcPainter : public TextPainter {
public:
    explicit DcPainter(HDC dc) : dc_(dc) {}
    void textline(const TextLine& line, int y) override {
        SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc_, RGB(255, 255, 255));
        const char* text = linetext(const_cast<TextLine*>(&line));
        for (const TextRun& r : textlineruns(text, InitSettings.bSupers != 0, textview.lineheight))
            TextOutA(dc_, r.cell * textview.cellwidth, y + r.dy, r.text.data(), int(r.text.size()));
    }
    void diagramline(const TextLine& line, int top, int rows, int lineTop) override {
        // The hook may change the DC's font, colours or clipping; saving and restoring keeps that
        // away from the lines drawn next.
        const int saved = SaveDC(dc_);
        RECT rc = {0, top, textview.pagewidth, top + rows};
        if (pfnPaintTextDiagram) {
            pfnPaintTextDiagram(dc_, line, rc, lineTop);
        } else {
            InflateRect(&rc, -2, -2);
            FrameRect(dc_, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
        RestoreDC(dc_, saved);
    }

private:
    HDC dc_;
};

// On true the clipboard owns the data and the caller must not free it; on false it still belongs
// to the caller.
bool putonclipboard(UINT format, HANDLE data) {
    if (!OpenClipboard(gFrame.hViewWnd)) return false;
    EmptyClipboard();
    const bool ok = SetClipboardData(format, data) != nullptr;
    CloseClipboard();
    return ok;
}

class WindowScreen : public TextScreen {
public:
    void invalidate(const TextRect* r) override {
        if (!gFrame.hViewWnd) return;
        if (!r) {
            InvalidateRect(gFrame.hViewWnd, nullptr, TRUE);
            return;
        }
        RECT rc = {r->left, r->top, r->right, r->bottom};
        InvalidateRect(gFrame.hViewWnd, &rc, TRUE);
    }
    void update() override {
        if (gFrame.hViewWnd) UpdateWindow(gFrame.hViewWnd);
    }
    void scrolltext(int dy) override {
        if (!gFrame.hViewWnd) return;
        const TextRect& s = textview.scrollrect;
        RECT rc = {s.left, s.top, s.right, s.bottom};
        // The same rectangle serves as scroll area and clip, so pixels outside it stay put;
        // ScrollWindow invalidates the strip it uncovers.
        ScrollWindow(gFrame.hViewWnd, 0, dy, &rc, &rc);
    }
    void setscrollbar(bool show, int32_t lo, int32_t hi, int32_t pos) override {
        HWND sb = gFrame.hViewScrollBar;
        if (!sb) return;
        SetScrollRange(sb, SB_CTL, show ? lo : 0, show ? hi : 0, FALSE);
        SetScrollPos(sb, SB_CTL, show ? pos : 0, TRUE);
    }
    void invert(const TextRect& r) override {
        HDC dc = gettextdc();
        if (!dc) return;
        // Inverting the same rectangle a second time restores the pixels, so calls have to pair up
        // exactly.
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
        releasetextdc();
    }
    void capture(bool on) override {
        if (on)
            SetCapture(gFrame.hViewWnd);
        else
            ReleaseCapture();
    }
    void pointerto(int y) override {
        POINT now;
        POINT to = {0, y + textview.barheight};
        if (!GetCursorPos(&now) || !ClientToScreen(gFrame.hViewWnd, &to)) return;
        SetCursorPos(now.x, to.y);
    }
    // A negative y becomes -1 without the bar height: with bars of 25, y = -5 would otherwise give
    // 20, inside the bars.
    void setcaret(int x, int y) override { SetCaretPos(x, y < 0 ? -1 : y + textview.barheight); }
    void copytext(const std::string& text) override {
        // The clipboard needs movable memory, and CF_TEXT needs the closing zero, hence the extra
        // byte.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
        if (!h) return;
        char* p = static_cast<char*>(GlobalLock(h));
        if (!p) {
            GlobalFree(h);
            return;
        }
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        if (!putonclipboard(CF_TEXT, h)) GlobalFree(h);
    }
    void copybitmap(const TextPoint& from, int width, int height) override {
        if (width <= 0 || height <= 0) return;
        HDC dc = gettextdc();
        if (!dc) return;
        HDC mem = CreateCompatibleDC(dc);
        // Made from the view DC, because a new memory DC holds a monochrome bitmap and would yield
        // another one.
        HBITMAP bmp = mem ? CreateCompatibleBitmap(dc, width, height) : nullptr;
        releasetextdc();
        if (!bmp) {
            if (mem) DeleteDC(mem);
            return;
        }
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        HGDIOBJ oldFont = SelectObject(mem, GetStockObject(OEM_FIXED_FONT));
        PatBlt(mem, 0, 0, width, height, WHITENESS);
        SetBkMode(mem, OPAQUE);
        const int32_t top = textview.viewtop;
        // Moves the view's top to from.y for the drawing, so that line lands at the bitmap's top;
        // the old value must be put back afterwards.
        textview.viewtop = from.y;
        DcPainter painter(mem);
        drawtextlines(painter, textlineat(from.y), height);
        textview.viewtop = top;
        SelectObject(mem, oldFont);
        // A bitmap still selected into a DC can be neither handed to the clipboard nor deleted, so
        // it comes out first.
        SelectObject(mem, oldBmp);
        DeleteDC(mem);
        if (!putonclipboard(CF_BITMAP, bmp)) DeleteObject(bmp);
    }
};

WindowScreen gScreen;

}  // namespace

void settextviewframe(const TextViewFrame& frame) {
    gFrame = frame;
    textview.widthfactor = frame.dViewWidthFactor;
    settextscreen(&gScreen);
}

const TextViewFrame& textviewframe() { return gFrame; }

// A null result leaves the count unchanged, so only a successful call is matched by releasetextdc.
// Nested callers get the DC as it stands, without another setupdc.
HDC gettextdc() {
    if (gDcCount == 0) {
        HDC dc = gFrame.hViewWnd ? GetDC(gFrame.hViewWnd) : nullptr;
        if (!dc) {
            ErrorBox(hMainWnd, kMsgTextDc);
            return nullptr;
        }
        gDc = dc;
        gDcAdopted = false;
        setupdc(dc);
    }
    ++gDcCount;
    return gDc;
}

void releasetextdc() {
    if (gDcCount == 0 || --gDcCount > 0) return;
    // A paint's DC belongs to EndPaint, so only the changes made by setupdc and later drawing are
    // undone.
    if (gDcAdopted)
        RestoreDC(gDc, gDcSaved);
    else
        ReleaseDC(gFrame.hViewWnd, gDc);
    gDc = nullptr;
}

// The font is created before the DC is fetched because setupdc selects it. Call this with no DC
// held: a nested gettextdc would measure the font selected earlier.
void settextmetrics() {
    if (gViewFont) DeleteObject(gViewFont);
    gViewFont = nullptr;
    if (InitSettings.bViewDFont) {
        const LOGFONTA lf = ToLOGFONT(InitSettings.lfViewD);
        gViewFont = CreateFontIndirectA(&lf);
    }
    HDC dc = gettextdc();
    if (!dc) return;
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) settextcellmetrics(tm.tmHeight, tm.tmExternalLeading, tm.tmAveCharWidth);
    releasetextdc();
}

void sizetextview(HWND hWnd, int width, int height) {
    // Each bar takes 25 pixels, so both together give 50.
    const int bars = (InitSettings.iViewRibbonBar != 0 ? 25 : 0) + (gFrame.bSecondViewBar == 1 ? 25 : 0);
    sizetextpage(width, height, GetSystemMetrics(SM_CXVSCROLL), bars,
                 hWnd == gFrame.hViewWnd && !bSgmlDisplay);
    // Called after sizetextpage, so the hook sees the new page size, and before the repaint.
    if (pfnTextViewSized) pfnTextViewSized(hWnd);
    InvalidateRect(hWnd, nullptr, TRUE);
    UpdateWindow(hWnd);
}

void painttextview(HWND hWnd, const PAINTSTRUCT* ps) {
    if (ps->fErase) FillRect(ps->hdc, &ps->rcPaint, HBRUSH(COLOR_WINDOW + 1));
    const bool ribbon = InitSettings.iViewRibbonBar != 0;
    if (InitSettings.iViewRibbonBar > 0 || gFrame.bSecondViewBar) {
        // Stays empty without a bar window, so nothing is filled. The band is in client
        // coordinates and is therefore painted before setupdc moves the origin.
        RECT band = {0, 0, 0, 0};
        if (gFrame.hViewBarWnd) GetClientRect(gFrame.hViewBarWnd, &band);
        if (ribbon && gFrame.bSecondViewBar) band.bottom *= 2;
        HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(ps->hdc, &band, grey);
        DeleteObject(grey);
    }
    // The paint's own DC serves as the view DC while it lasts.
    if (gDcCount == 0) {
        gDc = ps->hdc;
        gDcAdopted = true;
        gDcSaved = SaveDC(gDc);
        setupdc(gDc);
    }
    ++gDcCount;
    if (textringready() && textring.firstvisible) {
        // Drawing starts at the first visible line, so the paint rectangle's height serves only
        // when it begins at the top: 0 to 120 gives 120, but 60 to 120 needs the whole page.
        const int height = ps->rcPaint.top <= 0 ? ps->rcPaint.bottom - ps->rcPaint.top : textview.pageheight + 1;
        DcPainter painter(gDc);
        drawtextlines(painter, textring.firstvisible, height);
        // Follows the text, whose opaque background would cover anything inverted earlier.
        invertselection();
        placetextcaret();
    }
    releasetextdc();
}

void mousetextview(HWND, UINT message, WPARAM, int x, int y) {
    // Makes y relative to the text area: with bars of 25, client y 30 becomes 5, and a point on
    // the bars turns negative.
    y -= textview.barheight;
    switch (message) {
        case WM_LBUTTONDOWN: selectionmousedown(x, y); break;
        case WM_MOUSEMOVE: selectionmousemove(x, y); break;
        case WM_LBUTTONUP: selectionmouseup(); break;
        default: break;
    }
}

// The screen and the frame go last, so clearselection and freetextring still run with the window
// attached. Showing text again needs settextviewframe and settextmetrics anew.
void closetextview() {
    textview.feedstate = 0;
    textview.busy = false;
    textview.selecting = false;
    clearselection();
    freetextring();
    if (gViewFont) DeleteObject(gViewFont);
    gViewFont = nullptr;
    settextscreen(nullptr);
    gFrame = TextViewFrame{};
}

}  // namespace qvx
