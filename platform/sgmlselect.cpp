/*
 * Maps between points on the laid-out rows and offsets in the source, and uses those offsets to
 * invert or extract a range. SgmlRowBoundaries measures one row; hit testing searches its result
 * by x, and SgmlResolve searches it by offset. SgmlInvert resolves both ends to rows and fills
 * between them. SgmlRangeMarkup needs no rows: it lexes the source again to find which styles are
 * open at each end.
 */
#include "platform/sgmlselect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sgmllex.h"
#include "platform/sgmltables.h"

namespace qvx {

// Text gives a boundary before each byte and one at its end: three bytes 5 wide at x 10 give 10,
// 15, 20 and 25. Other items, and text when there is no device to measure with, give only their
// two edges; kSgmlItemPlain gives none. The result is never empty, which the callers rely on when
// they index it.
void SgmlRowBoundaries(SgmlFormatContext* X, const SgmlDocument* D, size_t r,
                       std::vector<SgmlBoundary>* out) {
    out->clear();
    const SgmlRow& row = D->rows[r];
    const SgmlLine* line = &D->lines[size_t(row.line)];
    ISgmlMetrics* m = X->fontData.device.get();
    for (int32_t i = row.first; i < row.first + row.count; ++i) {
        const SgmlItem* it = SgmlLineItem(line, i);
        if (!it) break;
        if (it->kind == kSgmlItemText && m) {
            int32_t x = it->x;
            for (int32_t k = 0; k < it->len; ++k) {
                out->push_back({x, D->srcPos[size_t(it->text + k)]});
                x += m->TextWidth(it->font, D->text.data() + it->text + k, 1);
            }
            out->push_back({x, it->srcEnd});
        } else if (it->kind != kSgmlItemPlain) {
            out->push_back({it->x, it->srcStart});
            out->push_back({it->x + it->w, it->srcEnd});
        }
    }
    if (out->empty()) out->push_back({row.left, row.srcStart});
}

long SgmlRowAt(const SgmlDocument* D, int32_t y) {
    const std::vector<SgmlRow>& rows = D->rows;
    if (rows.empty()) return -1;
    // Needs row bottoms in ascending order. A y in a gap between two rows gives the lower one.
    auto it = std::upper_bound(rows.begin(), rows.end(), y,
                               [](int32_t v, const SgmlRow& r) { return v < r.top + r.height; });
    if (it == rows.end()) return long(rows.size()) - 1;
    return long(it - rows.begin());
}

bool SgmlHitTest(SgmlFormatContext* X, const SgmlDocument* D, int32_t x, int32_t y,
                 SgmlTextPos* pos) {
    long r = SgmlRowAt(D, y);
    if (r < 0) return false;
    std::vector<SgmlBoundary> b;
    SgmlRowBoundaries(X, D, size_t(r), &b);
    size_t best = 0;
    int32_t dist = INT32_MAX;
    // Of boundaries at one x, the last: the start of what follows.
    for (size_t i = 0; i < b.size(); ++i) {
        int32_t d = std::abs(b[i].x - x);
        // A tie between two places also goes to the later one: x 12 between boundaries at 10 and
        // 14 picks 14.
        if (d <= dist) {
            dist = d;
            best = i;
        }
    }
    *pos = SgmlTextPos{};
    pos->x = b[best].x;
    // The row's top, not the y asked for; row1 below counts from 1.
    pos->y = D->rows[size_t(r)].top;
    pos->row1 = int32_t(r) + 1;
    pos->source = b[best].source;
    return true;
}

bool SgmlResolve(SgmlFormatContext* X, const SgmlDocument* D, int32_t source, size_t* row,
                 int32_t* x) {
    const std::vector<SgmlRow>& rows = D->rows;
    if (rows.empty()) return false;
    // Finds the last row that starts at or before the offset, so srcStart must ascend over the
    // rows. An offset before the first row falls back to row 0.
    auto it = std::upper_bound(rows.begin(), rows.end(), source,
                               [](int32_t s, const SgmlRow& r) { return s < r.srcStart; });
    size_t r = it == rows.begin() ? 0 : size_t(it - rows.begin()) - 1;
    std::vector<SgmlBoundary> b;
    SgmlRowBoundaries(X, D, r, &b);
    // An offset past this row's last boundary but before the next row lies
    // at this row's end.
    const SgmlBoundary* found = &b.back();
    for (const SgmlBoundary& e : b) {
        // An offset between two boundaries goes to the later one.
        if (e.source >= source) {
            found = &e;
            break;
        }
    }
    *row = r;
    *x = found->x;
    return true;
}

void SgmlInvert(SgmlFormatContext* X, const SgmlDocument* D, const SgmlTextPos& a,
                const SgmlTextPos& b) {
    ISgmlDevice* dev = X->fontData.device.get();
    if (!dev) return;
    size_t r1, r2;
    int32_t x1, x2;
    // Ordering by source offset lets the caller pass the two positions either way round.
    if (!SgmlResolve(X, D, std::min(a.source, b.source), &r1, &x1) ||
        !SgmlResolve(X, D, std::max(a.source, b.source), &r2, &x2))
        return;
    if (r2 < r1 || (r1 == r2 && x2 <= x1)) return;
    dev->Bind(X->hDC);
    for (size_t r = r1; r <= r2; ++r) {
        const SgmlRow& row = D->rows[r];
        // The first row is inverted from x1 to its right edge, the last from its left edge to x2,
        // and rows between in full; on a single row it is x1 to x2.
        int32_t left = r == r1 ? x1 : row.left;
        int32_t right = r == r2 ? x2 : row.right;
        if (right > left) dev->InvertRect(SgmlRect{left, row.top, right, row.top + row.height});
    }
}

namespace {

// The span lets SgmlRangeMarkup copy the control with its parameters; function pairs it with its
// end.
struct OpenStyle {
    int32_t function;
    size_t pos, len;  // the opening control in the source
};

bool IsStyle(int fn) {
    switch (fn) {
        case kSgmlFnBold: case kSgmlFnItalic: case kSgmlFnBoldItalic: case kSgmlFnRaise:
        case kSgmlFnLower: case kSgmlFnSmallCaps: case kSgmlFnRed: case kSgmlFnHigh:
        case kSgmlFnCurr:
            return true;
        default:
            return false;
    }
}

// The style controls open at each of the two offsets (a <= b).
void OpenStyles(const SgmlFormatContext* X, const std::string& src, size_t a, size_t b,
                std::vector<OpenStyle>* atA, std::vector<OpenStyle>* atB) {
    std::vector<OpenStyle> open;
    std::string_view text(src);
    size_t pos = 0;
    bool haveA = false;
    while (pos < b && pos < src.size()) {
        // Taken at the first token start at or after a, so a control that begins before a already
        // counts.
        if (!haveA && pos >= a) {
            *atA = open;
            haveA = true;
        }
        SgmlToken t = SgmlNextToken(text, pos);
        if (t.kind == SgmlTokKind::Control) {
            const SgmlControlEntry* c = nullptr;
            bool end = t.end;
            if (t.end) {
                // The table may hold the name with its slash as a control of its own. Such an
                // entry wins and is not treated as an end.
                std::string slash = "/" + std::string(t.name);
                c = SgmlFindControl(X->controlTable, slash);
                if (c) end = false;
            }
            if (!c) c = SgmlFindControl(X->controlTable, t.name);
            if (c && IsStyle(c->function)) {
                if (!end) {
                    open.push_back({c->function, t.pos, t.len});
                } else {
                    // Closes the innermost open style with the same function, even if others were
                    // opened after it; those stay open. An end with no match is ignored.
                    for (size_t i = open.size(); i-- > 0;) {
                        if (open[i].function == c->function) {
                            open.erase(open.begin() + long(i));
                            break;
                        }
                    }
                }
            }
        }
        pos = std::max(t.pos + t.len, pos + 1);
    }
    // Reached when no token starts between a and b, as when the two are equal or lie in one text
    // run.
    if (!haveA) *atA = open;
    *atB = open;
}

std::string EndOf(const std::string& src, const OpenStyle& s) {
    // "</" and the control's name.
    size_t i = s.pos + 1;
    size_t j = i;
    while (j < s.pos + s.len && src[j] != '>' && src[j] != '=') ++j;
    return "</" + src.substr(i, j - i) + ">";
}

}  // namespace

std::string SgmlRangeMarkup(const SgmlFormatContext* X, const SgmlDocument* D, int32_t from,
                            int32_t to) {
    const std::string& src = D->source;
    // The offsets may come in either order and are clamped to the source, so the range is always
    // valid for append.
    size_t a = size_t(std::max<int32_t>(0, std::min(from, to)));
    size_t b = size_t(std::max<int32_t>(0, std::max(from, to)));
    a = std::min(a, src.size());
    b = std::min(b, src.size());
    std::vector<OpenStyle> atA, atB;
    OpenStyles(X, src, a, b, &atA, &atB);
    std::string out;
    for (const OpenStyle& s : atA) out.append(src, s.pos, s.len);
    out.append(src, a, b - a);
    // Ends go innermost first so that they nest. A style open at from but closed inside the range
    // is ended by the copied source and is not in atB; one opened inside and still open is.
    for (size_t i = atB.size(); i-- > 0;) out += EndOf(src, atB[i]);
    return out;
}

}  // namespace qvx
