/*
 * Draws report pages on a GDI device context: text, rules, bitmaps and structures, with a progress
 * box that can cancel the run. MakeFonts has to come before measuring or drawing text, since it
 * fills the font table and the heights that UseFont and FontHeight read. The context belongs to
 * the caller; this class deletes only the fonts, pens and screen context it obtained itself. A
 * cancel is recorded in bPrintCancel.
 */
#include "print/win32/gdireport.h"

#include <cstdio>

#include "platform/win32/qvxdll_win.h"
#include "platform/win32/qvxsgml_win.h"
#include "print/exporttext.h"
#include "print/recordprint.h"
#include "print/reportstruc.h"
#include "print/structfit.h"
#include "structures/win32/gdicanvas.h"
#include "support/resource.h"

namespace qvx {

GdiReportCanvas::GdiReportCanvas(HDC dc) : dc_(dc) {}

// The context must still exist here, because the old font is selected back into it.
GdiReportCanvas::~GdiReportCanvas() { FreeFonts(); }

// A font should not be deleted while selected, so the context's own font goes back first. Clearing
// the handles lets MakeFonts and the destructor both call this.
void GdiReportCanvas::FreeFonts() {
    if (oldFont_) SelectObject(dc_, oldFont_);
    oldFont_ = nullptr;
    for (HFONT& f : fonts_) {
        if (f) DeleteObject(f);
        f = nullptr;
    }
}

int GdiReportCanvas::LogPixelsX() { return GetDeviceCaps(dc_, LOGPIXELSX); }
int GdiReportCanvas::LogPixelsY() { return GetDeviceCaps(dc_, LOGPIXELSY); }

namespace {

HFONT Font(const char* face, int height, int weight, bool italic, bool symbol) {
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the whole cell.
    return CreateFontA(-height, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE,
                       symbol ? ANSI_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       symbol ? CLIP_STROKE_PRECIS : CLIP_DEFAULT_PRECIS, symbol ? PROOF_QUALITY : DEFAULT_QUALITY,
                       DEFAULT_PITCH, face);
}

}  // namespace

// Replaces all fonts at once. Height 40 gives an italic of 36 and bold ones of 38; the symbol font
// ignores the set's face, weight and slant. One that cannot be made turns the result false, but
// the others remain usable.
bool GdiReportCanvas::MakeFonts(const ReportFontSet& s) {
    FreeFonts();
    const int h = s.height;
    fonts_[kFontCell] = s.symbol ? Font("qvxspec", h, 400, false, true) : Font(s.face.c_str(), h, s.weight, s.italic, false);
    fonts_[kFontScript] = Font(s.face.c_str(), s.scriptHeight, s.weight, s.italic, false);
    fonts_[kFontItalic] = Font(kDefaultWordFace, h - 4, s.weight, true, false);
    fonts_[kFontBold] = Font(kDefaultWordFace, h - 2, 700, s.italic, false);
    fonts_[kFontBoldItalic] = Font(kDefaultWordFace, h - 2, 700, s.italic, false);
    bool ok = true;
    for (int f = 0; f < kReportFonts; ++f) {
        if (!fonts_[f]) {
            ok = false;
            continue;
        }
        HGDIOBJ old = SelectObject(dc_, fonts_[f]);
        // Only the first selection returns the context's own font; later ones return fonts of this
        // class.
        if (!oldFont_) oldFont_ = old;
        TEXTMETRICA tm;
        GetTextMetricsA(dc_, &tm);
        // The real cell height, which can differ from the height asked for.
        heights_[f] = tm.tmHeight;
        if (f == kFontCell) maxCharWidth_ = tm.tmMaxCharWidth;
    }
    // The loop has left the last font selected.
    UseFont(kFontCell);
    return ok;
}

void GdiReportCanvas::UseFont(ReportFont f) {
    if (fonts_[f]) {
        HGDIOBJ old = SelectObject(dc_, fonts_[f]);
        if (!oldFont_) oldFont_ = old;
    }
}

int GdiReportCanvas::FontHeight(ReportFont f) { return heights_[f]; }
int GdiReportCanvas::MaxCharWidth() { return maxCharWidth_; }

// Measures in the font selected at the moment, so UseFont comes first. The width is 0 when the
// call fails.
int GdiReportCanvas::Extent(const char* p, size_t n) {
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(dc_, p, int(n), &sz);
    return sz.cx;
}

void GdiReportCanvas::Text(int x, int y, const char* p, size_t n) {
    SetBkMode(dc_, TRANSPARENT);
    TextOutA(dc_, x, y, p, int(n));
    // Asks the box after each piece of text, so a cancel is noticed within a page too.
    Progress(nullptr);
}

void GdiReportCanvas::Line(int x0, int y0, int x1, int y1, int pen) {
    HPEN p = CreatePen(PS_SOLID, pen, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc_, p);
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
    // The pen has to leave the context before it can be deleted.
    SelectObject(dc_, old);
    DeleteObject(p);
}

void GdiReportCanvas::BreakLine(int x0, int x1, int y) {
    // GDI draws a dotted pen only at width 1.
    HPEN p = CreatePen(PS_DOT, 1, RGB(0, 0, 0xFF));
    HGDIOBJ old = SelectObject(dc_, p);
    MoveToEx(dc_, x0, y, nullptr);
    LineTo(dc_, x1, y);
    SelectObject(dc_, old);
    DeleteObject(p);
}

void GdiReportCanvas::Invert(int left, int top, int right, int bottom) {
    RECT r = {left, top, right, bottom};
    // Inverting the same rectangle a second time brings the old picture back.
    InvertRect(dc_, &r);
}

void GdiReportCanvas::Bookmark(int left, int top, int right, int bottom) {
    HRSRC res = FindResourceA(GetModuleHandleA(nullptr), "BOOKMARK", "QVXBIT");
    if (!res) return;
    HGLOBAL g = LoadResource(GetModuleHandleA(nullptr), res);
    const BYTE* p = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
    DWORD size = SizeofResource(GetModuleHandleA(nullptr), res);
    // Both headers must lie within the resource before their fields are read.
    if (!p || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || p[0] != 'B' || p[1] != 'M') return;
    const BITMAPFILEHEADER* fh = reinterpret_cast<const BITMAPFILEHEADER*>(p);
    const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(p + sizeof(BITMAPFILEHEADER));
    if (fh->bfOffBits >= size) return;
    // A negative height marks a bitmap stored from the top down; its size is the absolute value.
    const int w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight < 0 ? -bi->bmiHeader.biHeight
                                                                        : bi->bmiHeader.biHeight;
    // Shrunk to fit but never enlarged: a bitmap 16 wide is drawn 12 wide in a cell of 12, and 16
    // wide in one of 40.
    const int dw = right - left < w ? right - left : w, dh = bottom - top < h ? bottom - top : h;
    SetStretchBltMode(dc_, COLORONCOLOR);
    StretchDIBits(dc_, left, top, dw, dh, 0, 0, w, h, p + fh->bfOffBits, bi, DIB_RGB_COLORS, MERGECOPY);
}

// Returns the height taken, with or without drawing, so a layout can measure first with bDraw
// false. A structure that does not load or has no bounds takes 0.
int GdiReportCanvas::Structure(long lStruc, int xLeft, int xRight, int y, int lineHeight, bool bDraw) {
    StrucRect bounds;
    const bool printer = GetDeviceCaps(dc_, TECHNOLOGY) == DT_RASPRINTER;
    if (!loadreportstructure(lStruc) || !reportstructurebounds(CurrentStructure(), printer, &bounds)) return 0;
    HDC screen = GetDC(nullptr);
    const int screenDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    StructureCell cell = placestructurecell(bounds, xLeft, xRight, y, lineHeight, LogPixelsX(), screenDpi);
    if (bDraw) {
        GdiCanvas canvas(dc_);
        PrinterCaps caps;
        caps.horzRes = GetDeviceCaps(dc_, HORZRES);
        caps.vertRes = GetDeviceCaps(dc_, VERTRES);
        caps.horzSize = GetDeviceCaps(dc_, HORZSIZE);
        caps.vertSize = GetDeviceCaps(dc_, VERTSIZE);
        // Labels on their own white cells, as on the record window (the
        // report's text leaves the context transparent).
        const int mode = SetBkMode(dc_, OPAQUE);
        printstructure(canvas, cell.picture, caps);
        SetBkMode(dc_, mode);
    }
    return cell.height;
}

bool GdiReportCanvas::StartPage() {
    if (!QvxStartPrinterPage(dc_)) return false;
    if (box_) {
        char text[48];
        // ShowProgress has already announced page 1, so the first page started after it shows 2.
        // Without a box the count stands still.
        std::snprintf(text, sizeof text, "Printing Page %d", ++page_);
        Progress(text);
    }
    return true;
}

void GdiReportCanvas::ShowProgress(HWND box) {
    box_ = box;
    page_ = 1;
    Progress("Printing Page 1");
}

void GdiReportCanvas::Progress(const char* text) {
    // An answer of 2 sets the flag and nothing here clears it; drawing goes on until the caller
    // looks at it.
    if (box_ && QvxUpdateAbortBox(box_, 0, text) == 2) bPrintCancel = 1;
}
// The leading :: reaches the GDI function; the plain name would mean this method.
void GdiReportCanvas::EndPage() { ::EndPage(dc_); }
// Replaces the origin, in device units, rather than adding to the previous one.
void GdiReportCanvas::SetOrigin(int x, int y) { SetViewportOrgEx(dc_, x, y, nullptr); }

// Copies plain numbers, so the result stays valid after the context is deleted.
ReportDevice reportdevice(HDC dc) {
    ReportDevice d;
    d.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
    d.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    d.horzRes = GetDeviceCaps(dc, HORZRES);
    d.vertRes = GetDeviceCaps(dc, VERTRES);
    d.physWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    d.physHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    d.physOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    d.physOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    return d;
}

}  // namespace qvx
