/*
 * Carries one record into the line store and then sets the page on it. begintextfeed must come
 * first, because it empties the store; feedtext and feeddiagram then append at the pen
 * textring.outy, and endtextfeed moves the page to the oldest line still kept. While lines are
 * fed, the shared busy and feedstate fields keep placetextcaret from showing the caret on the
 * page.
 */
#include "display/textfeed.h"

#include <algorithm>

#include "display/textview.h"

namespace qvx {

void begintextfeed() {
    textview.feedstate = 1;
    resettextview();
    textview.busy = true;
    textview.hoffset = 0;
}

void feedtext(const char* text, int iHiFrom, int iHiTo) {
    textview.feedstate = 2;
    textview.busy = true;
    int n = 0;
    for (const char* p = text; *p; ++p, ++n) {
        if (p[0] == '\r' && p[1] == '\r') ++p;
        if (n == iHiFrom) textputchar(kHighlightOn);
        textputchar(static_cast<unsigned char>(*p));
        if (n == iHiTo) textputchar(kHighlightOff);
    }
}

void feeddiagram(uint32_t attribute) {
    TextRing& r = textring;
    r.attribute = attribute;
    int low = 0, high = 0;
    if (textringready() && diagramextent(&low, &high)) {
        const int lh = textview.lineheight;
        // The height is kept in one byte.
        const int lines = std::min(kMaxDiagramLines, (high - low) / lh + 4);
        // setlinekind must run before outy advances, since it stores the pen as the line's top.
        // With lh 24 and a y span of 240, lines is 14 and the next line opens 336 pixels lower.
        setlinekind(kKindDiagram);
        textappendchar(1);
        r.open->height = uint8_t(lines);
        r.outx = 0;
        r.outy += lines * lh;
        rebasetextview();
        closeline();
        setlinekind(kKindText);
    }
    textview.busy = false;
    textview.feedstate = 1;
}

void endtextfeed() {
    TextViewState& v = textview;
    v.viewtop = textring.topy;
    v.viewbottom = v.viewtop + v.pageheight;
    textring.firstvisible = oldestline();
    settextscrollbar();
    v.busy = false;
    showtexttop();
}

void showtexttop() {
    TextViewState& v = textview;
    // The top is the oldest line kept, which lies lower than 0 when lines
    // were given up.
    textring.firstvisible = oldestline();
    v.viewtop = textring.topy;
    v.viewbottom = v.viewtop + v.pageheight;
    if (TextScreen* s = textscreen()) {
        s->invalidate(&v.scrollrect);
        s->update();
    }
}

}  // namespace qvx
