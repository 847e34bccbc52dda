// The plain-text view's page: metrics, scrolling, the scroll bar, the walk
// a paint makes, the selection and what a copy collects.
#include "display/textview.h"

#include <algorithm>
#include <cstring>

#include "config/ini.h"
#include "support/debuglog.h"
#include "support/vuutil.h"
#include "textdb/masks.h"

namespace qvx {

TextViewState textview;
int (*pfnLaunchStructureProgram)() = nullptr;

namespace {

TextScreen* gScreen = nullptr;
DiagramStructure* gStructure = nullptr;
// Left behind by diagramextent for placediagram. The reversed start values let the first object
// counted replace both.
int gDiagramLow = 9999, gDiagramHigh = -9999;

bool isopen(const TextLine* l) { return (l->flags & kLineOpen) != 0; }
// feeddiagram marks the line before closing it, so an open line can already carry the diagram kind
// while its height is still unset.
bool isdiagram(const TextLine* l) { return linekind(l) == kKindDiagram && !isopen(l); }

// Bytes of a line's text (its terminator not counted).
size_t linelength(TextLine* l) {
    // The count includes the terminator only once the line is closed; strnlen gives the same
    // length in both states and stays within the line.
    return strnlen(linetext(l), l->count);
}

}  // namespace

TextScreen* settextscreen(TextScreen* s) {
    TextScreen* old = gScreen;
    gScreen = s;
    return old;
}

TextScreen* textscreen() { return gScreen; }

DiagramStructure* setdiagramstructure(DiagramStructure* s) {
    DiagramStructure* old = gStructure;
    gStructure = s;
    return old;
}

void settextcellmetrics(int height, int externalLeading, int aveCharWidth) {
    // Both metrics are at least 1 because the page arithmetic divides by them. A font 16 high
    // without leading gives lines of 24 pixels.
    textview.lineheight = std::max(1, (height + externalLeading) * 3 / 2);
    textview.cellwidth = std::max(1, aveCharWidth);
}

void sizetextpage(int clientWidth, int clientHeight, int scrollBarWidth, int barHeight,
                  bool bPlainRecordWindow) {
    TextViewState& v = textview;
    v.barheight = barHeight;
    v.pagewidth = clientWidth - scrollBarWidth - 2;
    v.textheight = clientHeight - barHeight;
    v.linesperpage = std::max(0, v.textheight / v.lineheight);
    // The page's last row counted from its first, hence the - 1. With a text height of 475 and
    // lines of 24, 19 lines fit and pageheight is 455; the exclusive bottom of scrollrect adds the
    // 1 back.
    v.pageheight = v.linesperpage * v.lineheight - 1;
    if (textringready() && textring.outy < v.textheight && bPlainRecordWindow) {
        textring.firstvisible = oldestline();
        v.viewtop = textring.topy;
    }
    v.viewbottom = v.viewtop + v.pageheight;
    v.scrollrect = {0, v.barheight, v.pagewidth, v.barheight + v.pageheight + 1};
}

void resettextview() {
    TextViewState& v = textview;
    inittextring();
    clearselection();
    v.viewtop = v.barheight;
    // inittextring leaves the pen alone. Without this reset the new text would start at the y
    // where the previous one ended.
    textring.outx = 0;
    textring.outy = 0;
    v.viewbottom = v.viewtop + v.pageheight;
    if (gScreen) gScreen->invalidate(&v.scrollrect);
}

void scrolltextlines(int n) {
    if (!textringready() || n == 0) return;
    TextViewState& v = textview;
    TextRing& r = textring;
    const int lh = v.lineheight;
    if (n < 0) {
        // Steps back are whole lines and cannot take viewtop below 0: from viewtop 50 with lines
        // of 24, n = -5 moves 2 lines, to 2. The clamp to the oldest line's y below covers text
        // already given up.
        const int32_t back = std::min<int32_t>(-int32_t(n), std::max<int32_t>(0, v.viewtop / lh));
        v.viewtop -= back * lh;
        TextLine* old = oldestline();
        while (r.firstvisible != old && r.firstvisible->y > v.viewtop)
            r.firstvisible = prevline(r.firstvisible);
        if (r.firstvisible == old && v.viewtop < old->y) v.viewtop = old->y;
    } else {
        // Forward while the output's last row is below the page.
        const int32_t below = (r.outy - 1) - v.viewbottom;
        if (below > 0) {
            // Rounded up, so that a partly hidden last line comes fully into view. With outy 480,
            // viewbottom 431 and lines of 24, below is 48 and at most 2 steps are taken, which
            // puts viewbottom on row 479.
            const int32_t steps = std::min<int32_t>(n, (below + lh - 1) / lh);
            v.viewtop += steps * lh;
        }
        // Keeps firstvisible on the last line that starts at or above viewtop, so a tall diagram
        // stays the first line while its upper rows are scrolled off.
        for (TextLine* l = r.firstvisible; l != r.open;) {
            TextLine* nx = nextline(l);
            if (nx->y > v.viewtop) break;
            l = r.firstvisible = nx;
        }
    }
    v.viewbottom = v.viewtop + v.pageheight;
}

bool textscrolllines(int code, int pos, int* lines) {
    const TextViewState& v = textview;
    const int lh = v.lineheight;
    switch (code) {
        case 0: *lines = -1; return true;
        case 1: *lines = 1; return true;
        case 2: *lines = -std::max(1, v.linesperpage); return true;
        case 3: *lines = std::max(1, v.linesperpage); return true;
        case 4: {
            // The thumb stands for half a document y.
            int n = (pos - v.viewtop / 2) / lh;
            // A downward drag is rounded up by one step. From viewtop 0 with lines of 24, pos 100
            // gives n = 4, then 5, and so 10 lines.
            if (n > 0) ++n;
            *lines = 2 * n;
            return true;
        }
        // Far more lines than a text has; scrolltextlines limits the count before multiplying it
        // by the line height, so the view stops at the end of the text.
        case 6: *lines = -(1 << 24); return true;
        case 7: *lines = 1 << 24; return true;
        default: return false;
    }
}

void scrolltextview(int code, int pos) {
    if (!textringready() || textring.outy == textview.pageheight) return;
    int lines = 0;
    if (!textscrolllines(code, pos, &lines)) return;
    const int32_t top = textview.viewtop;
    scrolltextlines(lines);
    // At either end of the text the view stays where it is, and the scroll bar and window need no
    // update.
    if (textview.viewtop == top) return;
    if (gScreen) {
        if (code == 0 || code == 1) gScreen->scrolltext(code == 0 ? textview.lineheight : -textview.lineheight);
        settextscrollbar();
        gScreen->invalidate(nullptr);
        gScreen->update();
    }
}

// Range and position are in half pixels of document y, the unit in which textscrolllines reads the
// thumb. With topy 0, outy 2000 and pageheight 455 the range is 0 to 772.
void settextscrollbar() {
    if (!gScreen || !textringready()) return;
    const TextRing& r = textring;
    const TextViewState& v = textview;
    // Halved, so that the range fits 16 bits.
    if (r.outy - r.topy > v.pageheight)
        gScreen->setscrollbar(true, r.topy / 2, (r.outy - v.pageheight) / 2, v.viewtop / 2);
    else
        gScreen->setscrollbar(false, 0, 0, 0);
}

void placetextcaret() {
    if (!gScreen) return;
    const TextViewState& v = textview;
    // Document y turned into text y, one line below the top of the open line. Below the page, or
    // during a feed, the caret gets y -1 instead.
    int y = textring.outy - v.viewtop + v.lineheight;
    if (y > v.pageheight || v.feedstate != 0 || v.busy) y = -1;
    gScreen->setcaret(textring.outx - v.hoffset, y);
}

void drawtextlines(TextPainter& painter, TextLine* line, int height) {
    if (!textringready() || !line) return;
    const TextViewState& v = textview;
    const int lh = v.lineheight;
    int drawn = 0;
    for (TextLine* l = line;;) {
        const int top = l->y - v.viewtop;
        int px = lh;
        if (linekind(l) == kKindDiagram) {
            if (isopen(l)) break;
            // Rows of the diagram above the page are skipped. With lines of 24, y 100, viewtop 148
            // and height 14, off is 2, so 12 rows (288 pixels) are drawn from text y 0, while
            // lineTop stays -48.
            const int off = l->y < v.viewtop ? (v.viewtop - l->y) / lh : 0;
            const int rows = std::max(0, int(l->height) - off);
            px = rows * lh;
            painter.diagramline(*l, top + off * lh, px, top);
        } else {
            painter.textline(*l, top);
        }
        drawn += px;
        if (isopen(l) || drawn >= height) break;
        TextLine* nx = nextline(l);
        if (nx->y == l->y) drawn -= px;  // they share the place
        if (nx->y == 0) break;
        l = nx;
    }
}

TextLine* textlineat(int32_t y) {
    if (!textringready()) return nullptr;
    TextLine* l = oldestline();
    while (l != textring.open) {
        // Relies on y never decreasing from the oldest line to the open one; among lines with the
        // same y the last is taken.
        TextLine* nx = nextline(l);
        if (nx->y > y) break;
        l = nx;
    }
    return l;
}

std::vector<TextRun> textlineruns(const char* text, bool bSupers, int lineHeight) {
    std::vector<TextRun> runs;
    if (!bSupers) {
        if (*text) runs.push_back({0, 0, text});
        return runs;
    }
    const int shift = lineHeight / 4;
    int cell = 0;
    for (const char* p = text; *p;) {
        // With a line height of 24, "H$2O" gives H in cell 0, 2 in cell 1 six pixels lower, and O
        // in cell 2. A marker at the very end of the text has nothing to shift and is dropped.
        if (*p == '$' || *p == '^') {
            const int dy = *p == '$' ? shift : -shift;
            if (!p[1]) break;
            runs.push_back({cell++, dy, std::string(1, p[1])});
            p += 2;
            continue;
        }
        const char* e = p;
        while (*e && *e != '$' && *e != '^') ++e;
        runs.push_back({cell, 0, std::string(p, e)});
        cell += int(e - p);
        p = e;
    }
    return runs;
}

// ---- the selection ----

bool istextselection() { return textview.anchor != textview.end; }

void clearselection() { textview.anchor = textview.end = TextPoint{}; }

void selectalltext() {
    textview.anchor = {0, textring.topy};
    // The end is column 0 of the open line, so every closed line is selected whole and the open
    // line adds nothing.
    textview.end = {0, textring.outy};
    if (gScreen) gScreen->invalidate(nullptr);
}

// The results are written while a and b are still being read, so first and second must not point
// at the inputs.
void orderselection(const TextPoint& a, const TextPoint& b, TextPoint* first, TextPoint* second) {
    const bool swap = b.y < a.y || (b.y == a.y && b.column < a.column);
    *first = swap ? b : a;
    *second = swap ? a : b;
}

int selectionedge() {
    const TextViewState& v = textview;
    int edge = v.pagewidth;
    if (nWidestLine[nCurrentSlave] != 0)
        edge = std::max(edge, int(v.pagewidth * v.widthfactor + 0.5));
    return edge;
}

std::vector<TextRect> selectionrects(const TextPoint& a, const TextPoint& b) {
    std::vector<TextRect> rects;
    if (a == b) return rects;
    TextPoint p, q;
    orderselection(a, b, &p, &q);
    const TextViewState& v = textview;
    const int cw = v.cellwidth, lh = v.lineheight, edge = selectionedge();
    const int top = p.y - v.viewtop, last = q.y - v.viewtop;
    if (p.y == q.y) {
        rects.push_back({p.column * cw, top, q.column * cw, top + lh});
        return rects;
    }
    // The rectangles do not overlap, so inverting them flips each pixel once. With cells of 8,
    // lines of 24 and viewtop 0, columns 3 at y 0 to 5 at y 72 give x 24 to the edge on the first
    // line, full width from 24 to 72, and x 0 to 40 on the last line.
    rects.push_back({p.column * cw, top, edge, top + lh});
    if (last > top + lh) rects.push_back({0, top + lh, edge, last});
    if (q.column > 0) rects.push_back({0, last, q.column * cw, last + lh});
    return rects;
}

void invertselection() {
    if (!gScreen) return;
    for (const TextRect& r : selectionrects(textview.anchor, textview.end)) gScreen->invert(r);
}

TextPoint textcellat(int x, int y) {
    const TextViewState& v = textview;
    TextPoint p;
    p.column = std::max(0, x) / v.cellwidth;
    // Snapped to a whole line counted from viewtop: with lines of 24 and viewtop 48, text y 50
    // gives document y 96.
    p.y = (std::max(0, y) / v.lineheight) * v.lineheight + v.viewtop;
    return p;
}

void selectionmousedown(int x, int y) {
    TextViewState& v = textview;
    if (!textringready() || y > v.pageheight) return;
    const TextPoint cell = textcellat(x, y);
    if (cell.y > textring.outy) return;
    // Inverting a second time removes the old highlight, so this must happen while anchor and end
    // still hold the old points.
    if (istextselection()) invertselection();
    v.anchor = v.end = cell;
    if (gScreen) gScreen->capture(true);
    v.selecting = true;
}

void selectionmousemove(int x, int y) {
    TextViewState& v = textview;
    if (!v.selecting) return;
    // Past the top or bottom the view scrolls one line and the pointer is put back on the limit,
    // which itself does not scroll; a further movement outward scrolls again. The selection's end
    // stays unchanged until the pointer moves inside the page.
    if (y < 5) {
        scrolltextview(0, 0);
        if (gScreen) gScreen->pointerto(5);
        return;
    }
    if (y > v.pageheight) {
        scrolltextview(1, 0);
        if (gScreen) gScreen->pointerto(v.pageheight);
        return;
    }
    const TextPoint cell = textcellat(x, y);
    if (cell == v.end) return;
    // Only the cells between the old and the new end are inverted: newly covered cells light up,
    // and cells given back return to normal. The old end is needed here, so it is replaced
    // afterwards.
    if (gScreen)
        for (const TextRect& r : selectionrects(v.end, cell)) gScreen->invert(r);
    v.end = cell;
}

void selectionmouseup() {
    if (!textview.selecting) return;
    if (gScreen) gScreen->capture(false);
    textview.selecting = false;
}

bool selectionistext(const TextPoint& first, const TextPoint& second) {
    TextLine* l = textlineat(first.y);
    TextLine* last = textlineat(second.y);
    if (!l) return true;
    for (;; l = nextline(l)) {
        // Both end lines are tested too, so a selection that merely starts or ends on a diagram
        // does not count as text.
        if (isdiagram(l)) return false;
        if (l == last || isopen(l)) return true;
    }
}

std::string collectselectiontext(const TextPoint& first, const TextPoint& second) {
    std::string out;
    TextLine* begin = textlineat(first.y);
    TextLine* last = textlineat(second.y);
    if (!begin) return out;
    for (TextLine* l = begin;; l = nextline(l)) {
        const char* t = linetext(l);
        const int len = int(linelength(l));
        const int from = l == begin ? std::min(first.column, len) : 0;
        const int to = l == last ? std::min(second.column, len) : len;
        for (int i = from; i < to; ++i)
            if (!iscontrolbyte(static_cast<unsigned char>(t[i]))) out += t[i];
        // A last line of 5 bytes gets its line end when the selection reaches column 5 or beyond,
        // but not at column 3. At column 0 the last line adds nothing, not even a line end.
        if (l != last || (second.column > 0 && second.column >= len)) out += "\r\n";
        if (l == last || isopen(l)) break;
    }
    return out;
}

void copytextselection() {
    if (!istextselection() || !gScreen) return;
    TextPoint p, q;
    orderselection(textview.anchor, textview.end, &p, &q);
    if (!selectionistext(p, q))
        gScreen->copybitmap(p, selectionedge() + 12, q.y - p.y);
    else
        gScreen->copytext(collectselectiontext(p, q));
}

// ---- diagrams ----

bool diagramextent(int* lowY, int* highY) {
    // Started afresh on each call, since the structure may have been replaced or shifted. When no
    // object counts, the callers' values are 9999 and -9999, so the result must be tested before
    // they are used.
    gDiagramLow = 9999;
    gDiagramHigh = -9999;
    bool any = false;
    if (gStructure) {
        const int n = gStructure->objectcount();
        for (int i = 1; i < n; ++i) {
            if (gStructure->objectclass(i) >= 6) continue;
            const int y = gStructure->objecty(i);
            gDiagramLow = std::min(gDiagramLow, y);
            gDiagramHigh = std::max(gDiagramHigh, y);
            any = true;
        }
    }
    if (lowY) *lowY = gDiagramLow;
    if (highY) *highY = gDiagramHigh;
    return any;
}

void placediagram(const char* /*name*/, int y) {
    if (!gStructure || !diagramextent(nullptr, nullptr)) return;
    // diagramextent has just refreshed gDiagramLow, and the shift is fixed before any object
    // moves. With y 200, lines of 24 and a lowest y of 150 it is 74, which puts that object at
    // 224. Objects of class 6 and above keep their y.
    const int shift = y + textview.lineheight - gDiagramLow;
    const int n = gStructure->objectcount();
    for (int i = 1; i < n; ++i)
        if (gStructure->objectclass(i) < 6) gStructure->setobjecty(i, gStructure->objecty(i) + shift);
}

int startstructureprogram() {
    DebugLog("launchvug from disp3.c: 1");
    return pfnLaunchStructureProgram ? pfnLaunchStructureProgram() : 0;
}

}  // namespace qvx
