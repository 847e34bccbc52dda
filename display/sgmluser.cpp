#include "display/sgmluser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "display/picturestore.h"
#include "display/sgmlview.h"
#include "support/debuglog.h"
#include "textdb/specfile.h"

namespace qvx {

// Background mode that a transparent control replaced, kept until the opaque control puts it back;
// 0 means nothing is saved.
int nSavedBkMode = 0;

namespace {

// Not owned; while it is null, sgmluserplatform answers with a plain base object.
SgmlUserPlatform* gPlatform = nullptr;

// The data record of an item, when it has one of at least T's size.
template <typename T>
T* Rec(SgmlItem* item) {
    // Only the size is checked, not the type, so the caller must choose T from the item's user
    // code.
    if (!item || !item->data || item->data->size() < sizeof(T)) return nullptr;
    return reinterpret_cast<T*>(item->data->data());
}

// Takes the pointer by reference and clears it, so a second call on the same field deletes
// nothing.
void FreeBlock(GlobalBlock*& b) {
    delete b;
    b = nullptr;
}

bool StartsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The source up to its first `c` (at most `max` characters).
std::string UpTo(const char* source, char c, size_t max) {
    size_t n = 0;
    while (n < max && source[n] && source[n] != c) ++n;
    return std::string(source, n);
}

int32_t LineHeight(const SgmlFormatContext* X) { return X->deviceMetrics.lineHeight; }
int32_t CharWidth(const SgmlFormatContext* X) { return X->deviceMetrics.charWidth; }

// Appends the control after the line's last item. When it returns false, the caller must release
// the handles in its own record; when it returns true, they are left for FreeUserControl.
bool Add(SgmlFormatContext* X, SgmlLine* line, int32_t f1, int32_t f2, int32_t f3, int32_t code,
         int32_t w, int32_t h, int32_t value, size_t size, const void* data) {
    const int32_t v[10] = {f1, f2, f3, code, 0, 0, w, h, value, 0};
    return QvxSgmlAddUserControl(X, line, line->items.count, kSgmlItemUser, v, size, data) != 0;
}

int32_t Clamp32(double v) {
    // The negated comparison also catches NaN, which becomes 0. Converting a double outside the
    // int32_t range would be undefined, hence the limits on both sides.
    if (!(v > -1e9)) return v != v ? 0 : -1000000000;
    if (v > 1e9) return 1000000000;
    return int32_t(v);
}

// The placeholder of a picture without a drawing: its name in a frame.
void PlaceholderSize(SgmlFormatContext* X, const char* name, int32_t* w, int32_t* h) {
    int32_t cx = 0, cy = 0;
    sgmluserplatform().TextExtent(X, name, std::strlen(name), &cx, &cy);
    *w = std::max<int32_t>(cx, 0) + 2 * std::max<int32_t>(CharWidth(X), 1);
    *h = std::max<int32_t>(2 * LineHeight(X), cy + 4);
}

void DrawPlaceholder(SgmlFormatContext* X, const SgmlPictureRecord& pict, int32_t x, int32_t y,
                     int32_t w, int32_t h) {
    SgmlUserPlatform& p = sgmluserplatform();
    // These are the last pixels inside the frame: x = 10 and w = 76 give a right edge at 85. A
    // width or height of zero or less is treated as 1, so the edges never cross.
    int32_t r = x + std::max<int32_t>(w, 1) - 1, b = y + std::max<int32_t>(h, 1) - 1;
    p.Polyline(X, {{x, y}, {r, y}, {r, b}, {x, b}, {x, y}});
    size_t n = strnlen(pict.name, sizeof pict.name);
    if (!n) return;
    int32_t cx = 0, cy = 0;
    p.TextExtent(X, pict.name, n, &cx, &cy);
    p.DrawTextAt(X, x + std::max<int32_t>(CharWidth(X), 1), y + (h - cy) / 2, pict.name, n);
}

// Plays a picture; when that fails the failure is logged once and the
// placeholder drawn from then on.
void PaintPicture(SgmlFormatContext* X, SgmlPictureRecord* pict, int32_t x, int32_t y, int32_t w,
                  int32_t h) {
    bool drawable = (pict->hMF || (pict->bZol && pict->hEmf)) && !pict->bFailed;
    if (drawable && sgmluserplatform().PlayPicture(X, *pict, x, y, w, h)) return;
    if (drawable) {
        pict->bFailed = 1;
        DebugLog(pict->bZol ? "Failed on PlayEnhancedMetafile" : "Failed on PlayMetafile");
    }
    DrawPlaceholder(X, *pict, x, y, w, h);
}

// The edges a record picture is centred between: the window's client area
// on a display, else the page (0 .. HORZRES).
void PictureEdges(SgmlFormatContext* X, int32_t* left, int32_t* right) {
    SgmlDeviceCaps c = sgmluserplatform().Caps(X);
    if (c.display) {
        *left = c.clientLeft;
        *right = c.clientRight;
    } else {
        *left = 0;
        *right = c.horzRes;
    }
}

// The platform's answer selects one of three cases: 0 adds nothing, a negative value adds a framed
// name in place of the picture, and a positive one adds the picture at its physical size.
int32_t CreateStructure(SgmlFormatContext* X, SgmlLine* line, const char* source) {
    SgmlPictureRecord pict{};
    std::string name = UpTo(source, '<', 199);
    DebugLogf("call GetStructureMetaFilePict with %s", name.c_str());
    SgmlUserPlatform& p = sgmluserplatform();
    int got = p.StructurePicture(X, name.c_str(), &pict);
    int32_t w = 0, h = 0;
    if (got == 0) return 0;
    if (got < 0) {
        // Clearing the record leaves it without picture handles, which is what makes PaintPicture
        // fall back to the frame with the name.
        pict = SgmlPictureRecord{};
        std::snprintf(pict.name, sizeof pict.name, "%s", name.c_str());
        PlaceholderSize(X, pict.name, &w, &h);
    } else {
        SgmlDeviceCaps c = p.Caps(X);
        w = SgmlHimetricToPixels(pict.xExt, c.horzRes, c.horzSize);
        h = SgmlHimetricToPixels(pict.yExt, c.vertRes, c.vertSize);
        DebugLogf("Meta %i %i Per %f %f new %i %i", int(pict.xExt), int(pict.yExt),
                  c.horzSize ? double(c.horzRes) / c.horzSize : 0.0,
                  c.vertSize ? double(c.vertRes) / c.vertSize : 0.0, int(w), int(h));
    }
    if (!Add(X, line, 1, 0, 1, kUserStructure, w, h, 0, sizeof pict, &pict)) p.DeletePicture(&pict);
    return 1;
}

// Reads the number after leading blanks and stops at the first non-digit: " 42<" gives 42, and a
// text without digits gives 0. The limit of nine digits keeps the sum within a 32-bit long.
long PictureNumber(const char* source) {
    std::string s = UpTo(source, '<', 64);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    long n = 0;
    for (int d = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && d < 9; ++i, ++d)
        n = n * 10 + (s[i] - '0');
    return n;
}

int32_t CreatePicture(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source) {
    long n = PictureNumber(source);
    DebugLogf("sgmluser: mono=%ld", n);
    std::string path;
    // Record pictures of edition 2 are located by the picture store; the other cases build a file
    // name from the number.
    if (code == kUserPicture && cDataType == 2) {
        DebugLog("sgmluser");
        if (!picturestore().blockpicturepath(n, &path)) return 0;
    } else if (!SgmlPicturePath(code, n, cDataType, InitSettings.szImagePath, &path)) {
        DebugLogf("sgmluser: no picture path for %ld", n);
        return 0;
    }
    DebugLogf("sgmluser print? %s", path.c_str());
    SgmlPictureRecord pict{};
    SgmlUserPlatform& p = sgmluserplatform();
    if (!p.RecordPicture(X, path.c_str(), &pict)) {
        DebugLogf("Metafile missing - sgmluser.c %s", path.c_str());
        return 0;
    }
    // The path doubles as the text shown in the placeholder frame if playing the picture fails
    // later.
    std::snprintf(pict.name, sizeof pict.name, "%s", path.c_str());
    // The extents are enlarged by 1.3 and cut to whole numbers, so 105 becomes 136. They are used
    // as they come, without the conversion that structures get.
    int32_t w = Clamp32(std::trunc(double(pict.xExt) * 1.3));
    int32_t h = Clamp32(std::trunc(double(pict.yExt) * 1.3));
    if (!Add(X, line, 1, 0, 1, code, w, h, X->passValue, sizeof pict, &pict)) {
        DebugLog("not added");
        p.DeletePicture(&pict);
    }
    return 1;
}

int32_t CreateLinkBegin(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source) {
    SgmlLinkRecord r{};
    std::string text = SgmlLinkText(source);
    if (BlockHandle b = GlobalBlockAlloc(text.size() + 1, kGhnd)) {
        std::memcpy(b->data(), text.c_str(), text.size() + 1);
        // The record keeps a raw pointer, so ownership leaves the handle here. FreeUserControl
        // deletes the block later, or the line below does when the item could not be added.
        r.linkText = b.release();
    }
    if (!Add(X, line, 1, 0, 1, code, 0, 0, 0, sizeof r, &r)) FreeBlock(r.linkText);
    return 1;
}

int32_t CreateIcon(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source) {
    SgmlUserPlatform& p = sgmluserplatform();
    SgmlIconRecord r{};
    r.hIcon = p.LoadIcon451();
    if (!r.hIcon) return 0;
    // With at most 99 characters, the copy below writes no more than 100 bytes including the
    // terminator.
    std::string caption = UpTo(source, '<', 99);
    std::memcpy(r.caption, caption.c_str(), caption.size() + 1);
    int32_t cx = 0, cy = 0;
    p.IconSize(&cx, &cy);
    // The icon stands between two plain items; the one after it is added only when the icon itself
    // was.
    QvxSgmlAddLineItem(X, line, line->items.count, kSgmlItemPlain, 1, 7, 0, 0, 0, 0);
    if (!Add(X, line, code, 0, 1, code, cx, cy, 0, sizeof r, &r)) {
        p.DestroyIcon(r.hIcon);
        return 1;
    }
    QvxSgmlAddLineItem(X, line, line->items.count, kSgmlItemPlain, 1, 7, 0, 0, 0, 0);
    return 1;
}

int32_t CreateBitmap(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source) {
    SgmlUserPlatform& p = sgmluserplatform();
    SgmlBitmapRecord r{};
    int32_t width = 0;
    r.hBitmap = p.LoadChevron(&width);
    if (!r.hBitmap) return 0;
    // A bibl caption runs to its own closing tag and may hold other tags; the other codes stop at
    // the first closing tag of any kind. Without an end tag the whole remaining source is taken.
    const char* end = std::strstr(source, code == kUserBibl ? "</bibl>" : "</");
    size_t n = end ? size_t(end - source) : std::strlen(source);
    if (BlockHandle b = GlobalBlockAlloc(n + 1, kGhnd)) {
        std::memcpy(b->data(), source, n);
        r.caption = b.release();
    }
    if (!Add(X, line, 7, 1, 1, code, width, LineHeight(X), 0, sizeof r, &r)) {
        p.FreeBitmap(r.hBitmap);
        FreeBlock(r.caption);
    }
    return 1;
}

// Reads a base letter and an accent entity, each optionally preceded by "<ac>". From
// "<ac>e<ac>&acute;</a>" it takes the letter 'e' and the entity "&acute;". An empty source or an
// entity missing from the table adds no item.
int32_t CreateAccent(SgmlFormatContext* X, SgmlLine* line, const char* source) {
    const char* s = source;
    if (StartsWith(s, "<ac>")) s += 4;
    if (!*s) return 0;
    SgmlAccentRecord r{};
    r.base = *s++;
    if (StartsWith(s, "<ac>")) s += 4;
    // The entity is cut just after its semicolon, and no more than 20 characters are looked at.
    std::string entity(s, strnlen(s, 20));
    size_t semi = entity.find(';');
    if (semi != std::string::npos) entity.resize(semi + 1);
    SgmlGlyph glyph{};
    if (!QvxSgmlFindEntity(X->hWnd, X->entityTable, &glyph, entity.c_str())) return 0;
    uint32_t size = 0;
    QvxSgmlMeasureEntity(X, &r.glyph, &glyph, &size);
    // The measured size is packed: width in the low 16 bits, height in the high 16.
    int32_t gw = int32_t(size & 0xFFFF), gh = int32_t(size >> 16);
    int32_t cw = 0, ch = 0;
    sgmluserplatform().TextExtent(X, &r.base, 1, &cw, &ch);
    // Centres the accent over the letter. A letter 10 wide with an accent 6 wide gives 2; an
    // accent 14 wide gives -2 and starts left of the letter. The item takes the larger width and
    // height so that both fit.
    r.offset = (cw - gw) / 2;
    Add(X, line, 0, 0, 0, kUserAccent, std::max(gw, cw), std::max(gh, ch), 0, sizeof r, &r);
    return 1;
}

}  // namespace

SgmlUserPlatform& sgmluserplatform() {
    static SgmlUserPlatform none;
    return gPlatform ? *gPlatform : none;
}

// The caller keeps ownership of both objects and must keep the installed one alive while controls
// are in use. The answer is nullptr when the fallback was active.
SgmlUserPlatform* SetSgmlUserPlatform(SgmlUserPlatform* p) {
    SgmlUserPlatform* old = gPlatform;
    gPlatform = p;
    return old;
}

// Link begins are 4, 14, 24 and so on up to 64, and each matching end is the begin code plus one.
bool islinkbegin(int32_t code) { return code >= 4 && code <= 64 && code % 10 == 4; }
bool islinkend(int32_t code) { return code >= 5 && code <= 65 && code % 10 == 5; }
bool isiconcode(int32_t code) { return code == 6 || code == 16 || code == 26; }
bool isbitmapcode(int32_t code) {
    return code == 7 || code == 17 || code == 27 || code == 37 || code == 47 || code == 57;
}

// The tens digit of the begin code is the index: 24 gives entry 2, kHotReturn. Link ends call this
// with their code minus one, so both ends of a link get the same kind.
int32_t linkspankind(int32_t beginCode) {
    static const int32_t kinds[] = {kHotLink1, kHotLink4, kHotReturn, kHotLink6,
                                    kHotLink8, kHotLink10, kHotJump};
    return islinkbegin(beginCode) ? kinds[beginCode / 10] : 0;
}

// Tells how many characters after the opening tag belong to the control itself, so that the
// formatter can skip them. Codes not listed, and a null source, give 0.
int32_t UserControlSourceLength(int32_t code, const char* source) {
    if (!source) return 0;
    switch (code) {
        case 1: case 6: case 8: case 9: case 17: case 19: case 27: case 37: case 47: case 57:
        case 999: {
            // The depth starts at 1 for the control's own tag, already passed. In "a<b>c</b>d</x>"
            // it goes to 2, back to 1 and to 0 at "</x>", giving 10; the closing tag is not
            // counted. Without a closing tag the whole rest counts.
            int depth = 1;
            int32_t n = 0;
            for (const char* s = source; *s; ++s, ++n) {
                if (*s == '<' && s[1]) {
                    depth += s[1] == '/' ? -1 : 1;
                    if (depth == 0) break;
                }
            }
            return n;
        }
        case 7: {
            const char* end = std::strstr(source, "</bibl>");
            return end ? int32_t(end - source) : 0;
        }
        case kUserAccent: {
            const char* end = std::strstr(source, "</a>");
            // Here the four characters of "</a>" are counted too: "e<ac>&acute;</a>" gives 16.
            return end ? int32_t(end - source) + 4 : 0;
        }
        default:
            return 0;
    }
}

// Takes the source up to the first tag other than <high> and </high>, which stay in the text: "see
// <high>ion</high> x</a>" gives "see <high>ion</high> x".
std::string SgmlLinkText(const char* source) {
    if (!source) return {};
    const char* s = source;
    for (; *s; ++s) {
        if (*s != '<') continue;
        if (StartsWith(s, "<high>")) {
            // Stops on the '>' of the tag, since the loop's own step then moves past it.
            s += 5;
        } else if (StartsWith(s, "</high>")) {
            s += 6;
        } else {
            break;
        }
    }
    return std::string(source, size_t(s - source));
}

std::vector<std::vector<SgmlPoint>> SgmlBoxOutline(const SgmlBoxRecord& b, bool beginExtra,
                                                   int32_t cx, int32_t cy, int32_t left,
                                                   int32_t right) {
    const int32_t bx = b.x, by = b.y, H = b.lineHeight, half = b.charWidth / 2;
    const int32_t off = beginExtra ? half : -half;
    if (cy == by) {
        int32_t l = bx + off, t = by - 2, r = cx + half, bo = cy + H + 2;
        return {{{l, t}, {r, t}, {r, bo}, {l, bo}, {l, t}}};
    }
    // The end is on the next line and left of the begin, so the two parts do not overlap. Each
    // gets its own bracket, the first open at the right margin and the second open at the left.
    if (cy == by + H && cx < bx) {
        return {{{right - 1, by - 2}, {bx + off, by - 2}, {bx + off, by + H + 2}, {right - 1, by + H + 2}},
                {{left + 1, cy - 2}, {cx + half, cy - 2}, {cx + half, cy + H + 2}, {left + 1, cy + H + 2}}};
    }
    // Otherwise one closed outline goes round all the lines: it starts at the begin, follows the
    // right margin down to the end's line, and steps in for the parts of the first and last lines
    // outside the box.
    return {{{bx + off, by - 2},
             {right - 1, by - 2},
             {right - 1, cy - 2},
             {cx + half, cy - 2},
             {cx + half, cy + H + 2},
             {left + 1, cy + H + 2},
             {left + 1, by + H - 2},
             {bx + off, by + H - 2},
             {bx + off, by - 2}}};
}

// Shrinks both sides by the larger ratio, which keeps the proportions; it never enlarges. 800 by
// 600 in 400 by 400 has ratios 2 and 1.5 and becomes 400 by 300. A limit of zero or less leaves
// that side unrestricted.
void SgmlFitPicture(int32_t* w, int32_t* h, int32_t width, int32_t height) {
    double rx = 0, ry = 0;
    if (width > 0 && *w > width) rx = double(*w) / width;
    if (height > 0 && *h > height) ry = double(*h) / height;
    double r = std::max(rx, ry);
    if (r <= 0) return;
    *w = Clamp32(std::trunc(*w / r));
    *h = Clamp32(std::trunc(*h / r));
}

// The extent is in hundredths of a millimetre. 2540 on a device with 1024 pixels over 320 mm is
// 3.2 * 25.4 = 81.28, cut to 81. A device size of 0 gives 0 instead of dividing by it.
int32_t SgmlHimetricToPixels(int32_t ext, int32_t res, int32_t sizeMm) {
    if (sizeMm == 0) return 0;
    return Clamp32(std::trunc(double(ext) * (double(res) / sizeMm) / 100.0));
}

// Metafile names count from 0, so number 5 becomes "pic4.WMF"; record pictures of edition 1 are
// padded, so 42 becomes "00042.WMF". Other combinations give false and leave the path untouched.
bool SgmlPicturePath(int32_t code, long n, int edition, const char* dir, std::string* path) {
    char name[32];
    if (code == kUserMetafile)
        std::snprintf(name, sizeof name, "pic%ld", n - 1);
    else if (code == kUserPicture && edition == 1)
        std::snprintf(name, sizeof name, "%05ld", n);
    else
        return false;
    std::string p = dir ? dir : "";
    if (!p.empty() && p.back() != '\\') p += '\\';
    p += name;
    p += ".WMF";
    // Win32's MAX_PATH of 260 includes the terminator, which leaves 259 characters.
    if (p.size() > 259) return false;
    *path = std::move(p);
    return true;
}

// Adds the item or items for one control. 1 means the code was handled, even if the item could not
// be added; 0 means an unknown code, missing input or a control that had nothing to show.
int32_t UserControl(SgmlFormatContext* X, SgmlLine* line, int32_t code, const char* source) {
    DebugLog("UserControl - sgmluser.c");
    DebugLogf("iUser %d", int(code));
    if (!X || !line || !source) return 0;
    if (code == kUserStructure) return CreateStructure(X, line, source);
    if (code == kUserPicture || code == kUserMetafile) return CreatePicture(X, line, code, source);
    if (code == kUserBoxBegin || code == kUserBoxEnd) {
        SgmlBoxRecord r{};
        bool begin = code == kUserBoxBegin;
        Add(X, line, begin, 0, begin, code, 0, 0, 0, sizeof r, &r);
        return 1;
    }
    if (islinkbegin(code)) return CreateLinkBegin(X, line, code, source);
    if (islinkend(code)) {
        // The end's record starts zeroed; FitUserControl writes the position into it and
        // PlaceUserControl shifts it.
        SgmlLinkRecord r{};
        Add(X, line, 0, 0, 0, code, 0, 0, 0, sizeof r, &r);
        return 1;
    }
    if (isiconcode(code)) return CreateIcon(X, line, code, source);
    if (isbitmapcode(code)) return CreateBitmap(X, line, code, source);
    if (code == kUserMarker || code == kUserTransparent || code == kUserOpaque) {
        if (code == kUserTransparent) DebugLog("set to transparent");
        if (code == kUserOpaque) DebugLog("set to opaque");
        Add(X, line, 1, 0, 1, code, 0, 0, X->passValue, 0, nullptr);
        return 1;
    }
    if (code == kUserAccent) return CreateAccent(X, line, source);
    return 0;
}

// The result is set to 1 before the arguments are checked, so the formatter gets an answer even
// without an item.
void FitUserControl(SgmlFormatContext* X, SgmlItem* item, int32_t* result) {
    if (result) *result = 1;
    if (!X || !item) return;
    const int32_t code = item->userCode;
    const SgmlRect& ta = X->textArea;
    if (code == kUserStructure) {
        SgmlFitPicture(&item->w, &item->h, ta.right - ta.left, ta.bottom - X->currentY);
        item->y = X->currentY;
    } else if (code == kUserPicture || code == kUserMetafile) {
        bool screen = X->flags & kSgmlFlagScreen;
        // On paper the height limit is 0, so only the width restricts the picture; on screen it
        // must also fit below the current position.
        SgmlFitPicture(&item->w, &item->h, ta.right - ta.left, screen ? ta.bottom - X->currentY : 0);
        int32_t left, right;
        PictureEdges(X, &left, &right);
        item->x = SgmlCentred(left, right, item->w);
        item->y = X->currentY;
    } else if (isiconcode(code)) {
        item->x = ta.left + 10 * CharWidth(X);
        item->y = X->currentY + LineHeight(X) / 2;
    } else if (isbitmapcode(code)) {
        item->x = X->currentX;
        item->y = X->currentY;
    } else if (code == kUserBoxBegin || islinkbegin(code)) {
        // Link records are read through SgmlBoxRecord here, so both types must start with the same
        // fields. The character metrics are stored because the outline is drawn later from this
        // record alone.
        if (SgmlBoxRecord* r = Rec<SgmlBoxRecord>(item)) {
            r->x = item->x;
            r->y = item->y;
            r->lineHeight = LineHeight(X);
            r->charWidth = CharWidth(X);
        }
    } else if (code == kUserBoxEnd || islinkend(code)) {
        if (SgmlBoxRecord* r = Rec<SgmlBoxRecord>(item)) {
            r->x = item->x;
            r->y = item->y;
        }
    }
}

// Moves an item by its line's offset and registers the clickable area. Without a hot spot list,
// positions are still adjusted and only the registration is skipped.
void PlaceUserControl(SgmlFormatContext* X, SgmlItem* item, double extraOffset, double lineOffset) {
    if (!X || !item) return;
    const int32_t code = item->userCode;
    // Items with flag bit 1 take the extra offset as well; PaintUser passes the same bit to
    // SgmlBoxOutline.
    const double o = (item->flags & 1) ? lineOffset + extraOffset : lineOffset;
    const int32_t offset = Clamp32(std::trunc(o));
    const SgmlRect& ta = X->textArea;
    SgmlHotSpotList* spots = SgmlViewHotSpots(X->hWnd);
    if (code == kUserStructure) {
        item->x = SgmlCentred(ta.left, ta.right, item->w);
    } else if (code == kUserBoxBegin || code == kUserBoxEnd) {
        if (SgmlBoxRecord* r = Rec<SgmlBoxRecord>(item)) {
            item->x += offset;
            r->x += offset;
        }
    } else if (code == kUserAccent) {
        item->x += offset;
    } else if (islinkbegin(code)) {
        SgmlLinkRecord* r = Rec<SgmlLinkRecord>(item);
        if (!r) return;
        if (spots) {
            // The spot is opened at the position before the shift, then its left edge is moved by
            // the same offset as the item. Shifting the item first would count the offset twice.
            size_t k = AddSgmlHotSpot(*spots, item->y, item->x, LineHeight(X), CharWidth(X),
                                      linkspankind(code), 0, false, sizeof *r, r);
            (*spots)[k].left += offset;
        }
        item->x += offset;
        // The record holds its own copy of the position, so it has to move together with the item.
        r->x += offset;
    } else if (islinkend(code)) {
        SgmlLinkRecord* r = Rec<SgmlLinkRecord>(item);
        if (!r) return;
        if (spots) {
            long k = EndSgmlHotSpot(*spots, item->y, item->x, linkspankind(code - 1));
            // The right edge gets the offset of the end item's line, which may differ from that of
            // the begin. A negative index means there is no spot to adjust.
            if (k >= 0) (*spots)[size_t(k)].right += offset;
        }
        item->x += offset;
        r->x += offset;
    } else if (isiconcode(code)) {
        // Icons keep their fixed indent of ten character widths and ignore the line's offset.
        item->x = ta.left + 10 * CharWidth(X);
        if (spots) {
            int32_t kind = code == 6 ? kHotStructure : code == 16 ? kHotPicture14 : kHotPicture15;
            AddSgmlHotSpot(*spots, item->y, item->x, 0, 0, kind, 0, true, 0, nullptr);
            // Closing the spot at once at the opposite corner makes the icon's rectangle the
            // clickable area.
            EndSgmlHotSpot(*spots, item->y + item->h, item->x + item->w, kind);
        }
    } else if (isbitmapcode(code) && code != kUserChevron17) {
        SgmlBitmapRecord* r = Rec<SgmlBitmapRecord>(item);
        if (!r) return;
        item->x += offset;
        if (spots) {
            AddSgmlHotSpot(*spots, item->y, item->x, 0, 0, kHotBitmap, 0, true, sizeof *r, r);
            EndSgmlHotSpot(*spots, item->y + item->h, item->x + item->w, kHotBitmap);
        }
    }
}

void PaintUser(SgmlFormatContext* X, SgmlLine* line, int32_t index, SgmlItem* item) {
    if (!X || !item) return;
    SgmlUserPlatform& p = sgmluserplatform();
    const int32_t code = item->userCode;
    if (code == kUserStructure) {
        if (SgmlPictureRecord* pict = Rec<SgmlPictureRecord>(item))
            PaintPicture(X, pict, item->x, item->y, item->w, item->h);
    } else if (code == kUserBoxEnd || islinkbegin(code) || islinkend(code)) {
        if (!line) return;
        // Walks back through the line's items and draws an outline from each box begin it finds to
        // this item, not only from the nearest. The box begin itself paints nothing.
        for (long j = index; j >= 0; --j) {
            SgmlItem* b = SgmlLineItem(line, j);
            if (!b || b->kind != kSgmlItemUser || b->userCode != kUserBoxBegin) continue;
            const SgmlBoxRecord* r = Rec<SgmlBoxRecord>(b);
            if (!r) continue;
            for (const auto& pl : SgmlBoxOutline(*r, b->flags & 1, item->x, item->y,
                                                 X->textArea.left, X->textArea.right))
                p.Polyline(X, pl);
        }
    } else if (isiconcode(code)) {
        const SgmlIconRecord* r = Rec<SgmlIconRecord>(item);
        if (!r) return;
        p.DrawIcon(X, item->x, item->y, r->hIcon);
        size_t n = strnlen(r->caption, sizeof r->caption);
        int32_t cx = 0, cy = 0;
        p.TextExtent(X, r->caption, n, &cx, &cy);
        // The caption starts 10 pixels right of the icon and is centred on its height.
        p.DrawTextAt(X, item->x + item->w + 10, item->y + item->h / 2 - cy / 2, r->caption, n);
    } else if (isbitmapcode(code)) {
        if (const SgmlBitmapRecord* r = Rec<SgmlBitmapRecord>(item))
            p.DrawStretchedBitmap(X, r->hBitmap, item->x, item->y, item->w, item->h);
    } else if (code == kUserPicture || code == kUserMetafile) {
        SgmlPictureRecord* pict = Rec<SgmlPictureRecord>(item);
        if (!pict) {
            DebugLog("!lpMFP in PaintUser");
            return;
        }
        int32_t left, right;
        PictureEdges(X, &left, &right);
        int32_t y = item->y;
        if (pict->bZol && pict->hEmf) {
            SgmlEmfInfo e = p.EmfInfo(pict->hEmf);
            int32_t vs = p.Caps(X).vertSize;
            // An integer division: a reference width of 1280 over 200 gives 6. Bounds of 100 then
            // become 600 and, enlarged by 1.3, 780, and the picture moves down by 60. A vertical
            // size of 0 gives scale 0.
            int32_t scale = vs ? e.refWidth / vs : 0;
            item->w = Clamp32(std::trunc(std::trunc(double(e.boundsWidth) * scale) * 1.3));
            item->h = Clamp32(std::trunc(std::trunc(double(e.boundsHeight) * scale) * 1.3));
            y += Clamp32(10.0 * scale);
        }
        // Centred again because the width may just have changed.
        item->x = SgmlCentred(left, right, item->w);
        PaintPicture(X, pict, item->x, y, item->w, item->h);
    } else if (code == kUserTransparent) {
        nSavedBkMode = p.SetBkMode(X, 1);
    } else if (code == kUserOpaque) {
        if (nSavedBkMode) p.SetBkMode(X, nSavedBkMode);
        nSavedBkMode = 0;
    } else if (code == kUserAccent) {
        const SgmlAccentRecord* r = Rec<SgmlAccentRecord>(item);
        if (!r) return;
        p.DrawTextAt(X, item->x, item->y, &r->base, 1);
        // The letter is already drawn, and mode 1, TRANSPARENT in Win32, keeps the accent's
        // background from covering it.
        int old = p.SetBkMode(X, 1);
        int32_t x = item->x;
        // The entity is drawn from the item's position, so x is shifted only for this call.
        // Without putting it back, each repaint would move the accent further.
        item->x += r->offset;
        QvxSgmlDrawEntity(X, item, 0, &r->glyph);
        item->x = x;
        p.SetBkMode(X, old);
    }
}

// Releases only what the record points to, not the item or the record. Boxes, link ends, markers
// and accents hold nothing to release here.
void FreeUserControl(SgmlFormatContext* X, SgmlItem* item) {
    if (!item) return;
    SgmlUserPlatform& p = sgmluserplatform();
    const int32_t code = item->userCode;
    if (code == kUserStructure || code == kUserPicture || code == kUserMetafile) {
        if (SgmlPictureRecord* pict = Rec<SgmlPictureRecord>(item)) {
            p.DeletePicture(pict);
            // Cleared so that the record keeps no handle to a deleted picture.
            pict->hMF = pict->hEmf = nullptr;
        }
    } else if (islinkbegin(code)) {
        if (SgmlLinkRecord* r = Rec<SgmlLinkRecord>(item)) {
            FreeBlock(r->linkText);
        }
    } else if (isiconcode(code)) {
        if (SgmlIconRecord* r = Rec<SgmlIconRecord>(item)) {
            p.DestroyIcon(r->hIcon);
            r->hIcon = nullptr;
        }
    } else if (isbitmapcode(code)) {
        if (SgmlBitmapRecord* r = Rec<SgmlBitmapRecord>(item)) {
            p.FreeBitmap(r->hBitmap);
            FreeBlock(r->caption);
            r->hBitmap = nullptr;
        }
    }
}

// Optional hook for the page notifications; while it is null they are still answered with 1.
int (*pfnSgmlPageCallback)(SgmlFormatContext* X, int code, void* params) = nullptr;

// Returns 1 for the codes it knows and 0 for the rest. Results go back through the parameter
// structures, so what UserControl returns is not passed on.
int SgmlUserCallback(SgmlFormatContext* X, int code, void* params) {
    switch (code) {
        case 2: case 9: case 26: case 28:
            return 1;
        case kSgmlPageHeader: case kSgmlPageFlags: case kSgmlPagePaint: case kSgmlPagePaint2:
        case kSgmlPageFree:
            // Page headers and footers: printing's.
            if (pfnSgmlPageCallback) pfnSgmlPageCallback(X, code, params);
            return 1;
        case kSgmlFit: {
            auto* p = static_cast<SgmlFitParams*>(params);
            if (p) FitUserControl(X, p->item, &p->result);
            return 1;
        }
        case kSgmlPlace: {
            auto* p = static_cast<SgmlPlaceParams*>(params);
            if (p) PlaceUserControl(X, p->item, p->extraOffset, p->lineOffset);
            return 1;
        }
        case kSgmlPaint: {
            auto* p = static_cast<SgmlPaintParams*>(params);
            if (p) PaintUser(X, p->line, p->index, p->item);
            return 1;
        }
        case kSgmlSourceLen: {
            auto* p = static_cast<SgmlSourceLenParams*>(params);
            // The user code comes from the context here, unlike creation, where it arrives in the
            // parameters.
            if (p && X) p->swallowed = UserControlSourceLength(X->currentUserCode, p->source);
            return 1;
        }
        case kSgmlCreate: {
            auto* p = static_cast<SgmlCreateParams*>(params);
            if (p) UserControl(X, p->line, p->userCode, p->source);
            return 1;
        }
        case kSgmlFree:
            FreeUserControl(X, static_cast<SgmlItem*>(params));
            return 1;
        default:
            return 0;
    }
}

}  // namespace qvx
