// The plain-text view's line store: a ring of line records over one text
// buffer. The records in use run from the oldest line to the open line in
// ring order, and so do their texts in the buffer, wrapping once to its
// start. Writing never touches kept text: the write position may grow up to
// the reuse limit, and reaching it gives up the oldest line.
#include <cstring>
#include <new>

#include "display/textview.h"
#include "support/resource.h"

namespace qvx {

TextRing textring;

namespace {

TextLine* ringbegin() { return textring.lines.get(); }
TextLine* ringend() { return textring.lines.get() + kTextRingLines; }
TextLine* after(TextLine* l) { return l + 1 == ringend() ? ringbegin() : l + 1; }
TextLine* before(TextLine* l) { return l == ringbegin() ? ringend() - 1 : l - 1; }

// Gives up the oldest line; the line after it becomes the oldest.
void freeoldest() {
    TextLine* gone = textring.oldest;
    TextLine* next = after(gone);
    gone->flags = 0;
    next->flags |= kLineOldest;
    textring.oldest = next;
    textring.topy = next->y;
    if (textring.firstvisible == gone) textring.firstvisible = next;
}

}  // namespace

bool textringready() { return textring.lines && textring.text && textring.open; }

bool inittextring() {
    if (!textring.lines) {
        textring.lines.reset(new (std::nothrow) TextLine[kTextRingLines]());
        if (!textring.lines) return false;
    }
    if (!textring.text) {
        textring.text.reset(new (std::nothrow) char[kTextBufferSize]());
        if (!textring.text) {
            textring.open = textring.oldest = textring.firstvisible = nullptr;
            ErrorBox(hMainWnd, kMsgTextBuffer);
            return false;
        }
    }
    std::memset(textring.lines.get(), 0, sizeof(TextLine) * kTextRingLines);
    textring.writepos = 0;
    textring.reuselimit = kTextBufferEnd;
    textring.topy = 0;
    TextLine* first = ringbegin();
    first->flags = kLineOldest | kLineOpen;
    textring.text[0] = 0;
    textring.open = textring.oldest = textring.firstvisible = first;
    return true;
}

void freetextring() {
    textring.text.reset();
    textring.lines.reset();
    textring.open = textring.oldest = textring.firstvisible = nullptr;
}

char* linetext(TextLine* line) { return textring.text.get() + line->offset; }

TextLine* oldestline() { return textring.oldest; }

TextLine* nextline(TextLine* line) {
    if (line->flags & kLineOpen) return line;
    TextLine* l = after(line);
    for (int i = 0; i < kTextRingLines && !l->flags; ++i) l = after(l);
    return l;
}

TextLine* prevline(TextLine* line) {
    if (line->flags & kLineOldest) return line;
    TextLine* l = before(line);
    for (int i = 0; i < kTextRingLines && !l->flags; ++i) l = before(l);
    return l;
}

void textappendchar(int c) {
    TextRing& r = textring;
    char* t = r.text.get();
    t[r.writepos++] = char(c);
    t[r.writepos] = 0;
    ++r.open->count;
    if (r.writepos < r.reuselimit) return;
    TextLine* old = r.oldest;
    if (old->offset != 0) {
        // The writer has wrapped and runs into older text.
        r.reuselimit += old->count;
        freeoldest();
    } else if (r.reuselimit < kTextBufferEnd) {
        r.reuselimit = kTextBufferEnd;
    } else if (r.writepos >= kTextBufferEnd) {
        // The buffer's end: the open line moves to its start, over the
        // oldest lines, which make room for its text and its terminator.
        const uint32_t len = r.open->count;
        r.reuselimit = 0;
        while (r.reuselimit <= len) {
            r.reuselimit += r.oldest->count;
            freeoldest();
        }
        std::memmove(t, t + r.open->offset, len);
        t[len] = 0;
        r.open->offset = 0;
        r.writepos = len;
    }
}

void closeline() {
    TextRing& r = textring;
    textappendchar(0);
    r.open->flags &= uint8_t(~kLineOpen);
    TextLine* n = after(r.open);
    const bool inuse = n->flags != 0;
    if (n == r.oldest) freeoldest();  // the ring is full
    if (inuse && n->offset == 0) {
        r.writepos = 0;
        r.reuselimit = n->count;
    }
    n->flags = kLineOpen;
    n->offset = r.writepos;
    n->count = 0;
    n->height = 0;
    n->y = r.outy;
    n->attribute = 0;
    r.text[r.writepos] = 0;
    r.open = n;
}

void setlinekind(int kind) {
    // The open line's text already starts where it was opened.
    TextLine* l = textring.open;
    l->flags |= uint8_t(kind & kLineKindMask);
    l->y = textring.outy;
    l->attribute = textring.attribute;
}

void rebasetextview() {
    TextRing& r = textring;
    if (r.outy < 30000 || r.topy == 0) return;
    const int32_t d = r.topy;
    for (TextLine* l = r.oldest;; l = nextline(l)) {
        l->y -= d;
        if (l == r.open) break;
    }
    textview.viewtop -= d;
    textview.viewbottom -= d;
    r.outy -= d;
    r.topy = 0;
}

void textputchar(int c) {
    if (!textringready()) return;
    TextRing& r = textring;
    switch (c) {
        case '\r':
            r.outx = 0;
            r.outy += textview.lineheight;
            rebasetextview();
            if (r.outy > textview.viewbottom) scrolltextlines(1);
            closeline();
            setlinekind(kKindText);
            return;
        case '\n':
            return;
        case '\t':
            for (int i = 0; i < 4; ++i) textputchar(' ');
            return;
        default:
            if (r.open->count >= kMaxTextLineBytes) textputchar('\r');
            textappendchar(c);
    }
}

}  // namespace qvx
