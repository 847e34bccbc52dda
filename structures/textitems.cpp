/*
 * Converts text items to and from fonts, measures them and draws them. TextItemToLogFont rebuilds
 * a font from the item's fields, ScaledFont applies dTextScale, and textitembounds and
 * drawtextitem then walk the characters with that font selected on the canvas. Measuring without a
 * canvas borrows one through the hooks, and setlabelmetrics writes the shared DrawMetrics.
 */
#include "structures/textitems.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "structures/drawgeom.h"
#include "structures/drawmetrics.h"
#include "support/host.h"

namespace qvx {

double dTextScale = 1.0;
int32_t nStrucViewOriginX = 0, nStrucViewOriginY = 0;
StrucCanvas* (*pfnBorrowMeasureCanvas)(int bPrintDC) = nullptr;
void (*pfnReturnMeasureCanvas)(StrucCanvas* c) = nullptr;

namespace {

bool IsTextItem(const ConnectionTable& ct, int i) {
    // The count is capped at the array size before it bounds the index.
    const int atno = ct.atno < kCtSlots ? ct.atno : kCtSlots;
    return i >= 1 && i < atno && ct.atoms[i].type == kTypeText;
}

int32_t Scaled(int32_t v) { return roundtoint(double(v) * dTextScale); }

// The item's font scaled for the device; false when it names no face.
bool ScaledFont(const ConnectionTable& ct, int iItem, LogFont* lf) {
    if (!TextItemToLogFont(lf, ct, iItem)) return false;
    lf->lfHeight = Scaled(lf->lfHeight);
    lf->lfWidth = Scaled(lf->lfWidth);
    return true;
}

}  // namespace

std::string TextFaceName(int n) {
    std::string s;
    if (n < 1 || n > kTextFaceLast || !host().LoadOwnString(kTextFaceBase + n, s)) return std::string();
    return s;
}

StrucCanvas& BorrowMeasureCanvas(int bPrintDC) {
    // Without a hook, or when it returns null, this fallback answers, so callers get a usable
    // reference either way.
    static NullCanvas* cells = new NullCanvas();
    StrucCanvas* c = pfnBorrowMeasureCanvas ? pfnBorrowMeasureCanvas(bPrintDC) : nullptr;
    return c ? *c : *cells;
}

void ReturnMeasureCanvas(StrucCanvas& c) {
    if (pfnReturnMeasureCanvas) pfnReturnMeasureCanvas(&c);
}

void LogFontToTextItem(ConnectionTable& ct, int iItem, const LogFont& lf) {
    if (iItem < 1 || iItem >= kCtSlots) return;
    CtAtom& a = ct.atoms[iItem];
    // Widened before negating, since the lowest 32-bit value has no positive counterpart. Only the
    // size is kept: -12 is stored as 12, and heights above 65535 become 65535.
    const int64_t h = lf.lfHeight < 0 ? -int64_t(lf.lfHeight) : int64_t(lf.lfHeight);
    a.nbonds = uint16_t(h > 0xFFFF ? 0xFFFF : h);
    a.b5 = lf.lfPitchAndFamily;
    // Flags are only added, so the other bits of b4, such as kB4FirstPiece, are kept.
    if (lf.lfItalic) a.b4 |= kTextItalic;
    if (lf.lfUnderline) a.b4 |= kTextUnderline;
    if (lf.lfStrikeOut) a.b4 |= kTextStrikeOut;
    if (lf.lfWeight > 400) a.b4 |= kTextBold;
    if (lf.lfCharSet == 0) a.b4 |= kTextAnsi;
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    // Face 1 stands when no name in the table matches.
    a.b2 = 1;
    for (int n = 1; n <= kTextFaceLast; ++n) {
        if (strcasecmp(TextFaceName(n).c_str(), face.c_str()) == 0) {
            a.b2 = uint8_t(n);
            break;
        }
    }
}

bool TextItemToLogFont(LogFont* lf, const ConnectionTable& ct, int iItem) {
    if (!IsTextItem(ct, iItem)) return false;
    const CtAtom& a = ct.atoms[iItem];
    const std::string face = TextFaceName(a.b2);
    // An unknown face leaves the caller's font untouched.
    if (face.empty()) return false;
    *lf = LogFont();
    lf->lfHeight = a.nbonds;
    lf->lfPitchAndFamily = a.b5;
    lf->lfCharSet = (a.b4 & kTextAnsi) ? 0 : 255;
    // Only bold or not is stored, so a weight of 500 comes back as 700.
    lf->lfWeight = (a.b4 & kTextBold) ? 700 : 400;
    lf->lfItalic = (a.b4 & kTextItalic) ? 1 : 0;
    lf->lfUnderline = (a.b4 & kTextUnderline) ? 1 : 0;
    lf->lfStrikeOut = (a.b4 & kTextStrikeOut) ? 1 : 0;
    const size_t n = std::min(face.size(), sizeof lf->lfFaceName - 1);
    std::memcpy(lf->lfFaceName, face.data(), n);
    lf->lfFaceName[n] = 0;
    return true;
}

int32_t GetLogFontTextExtent(StrucCanvas& c, const char* text, const LogFont& lf, int32_t* pcy) {
    // PopFont must pair with a successful PushFont; popping after a failed one would unbalance the
    // canvas.
    const bool made = c.PushFont(lf, nullptr);
    StrucSize s = c.TextExtent(text, int(std::strlen(text)));
    if (made) c.PopFont();
    if (pcy) *pcy = s.cy;
    return s.cx;
}

StrucSize charextent(StrucCanvas* c, char ch, const LogFont& lf) {
    // With a canvas given, lf is not used: the caller must already have selected the font. The
    // borrowed path below also changes DrawMetrics to this font's measures.
    if (c) return c->TextExtent(&ch, 1);
    StrucCanvas& m = BorrowMeasureCanvas(0);
    const bool made = m.PushFont(lf, nullptr);
    setlabelmetrics(m);
    StrucSize s = m.TextExtent(&ch, 1);
    if (made) m.PopFont();
    ReturnMeasureCanvas(m);
    return s;
}

void setlabelmetrics(StrucCanvas& c) {
    const StrucTextMetrics tm = c.TextMetrics();
    DrawMetrics.nAtomLabelHeight = tm.tmHeight;
    DrawMetrics.nAtomLabelWidth = tm.tmAveCharWidth;
    DrawMetrics.nAtomLabelDx = tm.tmAveCharWidth / 2;
    // With an average width of 8, ascent 13 and internal leading 3, Dx is 4 and Dy is (13 + 3) / 2
    // = 8.
    DrawMetrics.nAtomLabelDy = (tm.tmAscent + tm.tmInternalLeading) / 2;
}

int32_t textitembounds(StrucCanvas& c, const ConnectionTable& ct, int iItem, StrucRect* r) {
    LogFont lf;
    if (!ScaledFont(ct, iItem, &lf)) return 0;
    const bool made = c.PushFont(lf, nullptr);
    int64_t w = 0;
    int32_t h = 0;
    bool sub = false, super = false;
    // The shift codes take no width and only note that room is needed above or below. Zero bytes
    // are skipped.
    walktextitem(ct, iItem, [&](uint8_t b, int) {
        if (b == kTextSub) {
            sub = true;
        } else if (b == kTextSuper) {
            super = true;
        } else if (b) {
            const StrucSize s = charextent(&c, char(b), lf);
            w += s.cx;
            if (s.cy > h) h = s.cy;
        }
    });
    if (made) c.PopFont();
    const CtAtom& a = ct.atoms[iItem];
    // Summed in 64 bits and then clamped, so long texts cannot overflow. With y 100, height 16 and
    // a raised part, top is 100 - 8 - 3 = 89 and bottom 100 + 16 + 3 = 119.
    const int64_t left = int64_t(a.x) - 13, right = int64_t(a.x) + w + 13;
    const int64_t top = int64_t(a.y) - (super ? h / 2 : 0) - 3;
    const int64_t bottom = int64_t(a.y) + h + (sub ? h / 2 : 0) + 3;
    *r = StrucRect{clampcoord(left), clampcoord(top), clampcoord(right), clampcoord(bottom)};
    return h;
}

int32_t textitemrect(StrucCanvas& c, const ConnectionTable& ct, int iItem, StrucRect* r) {
    const int32_t h = textitembounds(c, ct, iItem, r);
    // Moves the rectangle from drawing to view coordinates; a result of 0 leaves it unshifted.
    if (h) *r = RectOffset(*r, -nStrucViewOriginX, -nStrucViewOriginY);
    return h;
}

void drawtextitem(StrucCanvas& c, const ConnectionTable& ct, int iItem) {
    // Only an item marked as first piece draws.
    if (!IsTextItem(ct, iItem) || !(ct.atoms[iItem].b4 & kB4FirstPiece)) return;
    LogFont lf;
    if (!ScaledFont(ct, iItem, &lf)) return;
    const bool made = c.PushFont(lf, nullptr);
    const int64_t half = (lf.lfHeight < 0 ? -int64_t(lf.lfHeight) : int64_t(lf.lfHeight)) / 2;
    const int64_t line = ct.atoms[iItem].y;
    int64_t x = ct.atoms[iItem].x, y = line;
    walktextitem(ct, iItem, [&](uint8_t b, int) {
        if (b == kTextSub) {
            y = y == line ? line + half : line;
        } else if (b == kTextSuper) {
            y = y == line ? line - half : line;
        } else if (b) {
            const char ch = char(b);
            c.Text(clampcoord(x), clampcoord(y), &ch, 1, false);
            x += c.TextExtent(&ch, 1).cx;
        }
    });
    if (made) c.PopFont();
}

}  // namespace qvx
