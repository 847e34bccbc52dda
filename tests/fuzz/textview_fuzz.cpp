// Random feeds, scrolls, selections and copies through the plain-text view,
// with the store's invariants and its lines checked after every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/textfeed.h"
#include "display/textview.h"
#include "tests/common/textcheck.h"

namespace {

// Hands out the input front to back. Once it runs out, byte() gives 0 and leaves p where it is, so
// an operation cut short still gets its arguments.
struct Input {
    const uint8_t* p;
    size_t n;
    int byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int word() { return byte() | (byte() << 8); }
};

// Three objects, or none while empty is set: object 1 sits at 0 and the other two at span, so span
// alone sets how far apart they lie.
struct Structure : qvx::DiagramStructure {
    int span = 0, cls = 0;
    bool empty = true;
    int objectcount() const override { return empty ? 0 : 3; }
    int objectclass(int) const override { return cls; }
    int objecty(int i) const override { return i == 1 ? 0 : span; }
    void setobjecty(int, int) override {}
};

struct Screen : qvx::TextScreen {
    std::string copied;
    void invalidate(const qvx::TextRect*) override {}
    void update() override {}
    void scrolltext(int) override {}
    void setscrollbar(bool, int32_t, int32_t, int32_t) override {}
    void invert(const qvx::TextRect&) override {}
    void capture(bool) override {}
    void pointerto(int) override {}
    void setcaret(int, int) override {}
    void copytext(const std::string& t) override { copied = t; }
    void copybitmap(const qvx::TextPoint&, int, int) override {}
};

// The number printed is the operation's case in the switch, 0 to 8, not how many steps had run.
void Fail(const std::string& what, int op) {
    std::fprintf(stderr, "after op %d: %s\n", op, what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qvx;
    Input in{data, size};
    Screen screen;
    Structure structure;
    settextscreen(&screen);
    setdiagramstructure(&structure);
    // The view's state is global and outlasts a call, so it starts fresh here; otherwise a failure
    // could depend on the inputs run before it.
    textview = TextViewState{};
    settextcellmetrics(8, 0, 8);
    sizetextpage(400, 300, 16, 25, true);
    begintextfeed();
    qvxtest::TextModel model;
    const char alphabet[] = "ab$^\r\r\n\t\016\017\020 xyz";
    while (in.n) {
        const int op = in.byte() % 9;
        switch (op) {
            case 0: {  // a short text with a highlight
                std::string s;
                // At most 39 characters. The "- 1" leaves out the array's closing NUL, which would
                // end s.c_str() early while the model still got the whole string.
                for (int k = in.byte() % 40; k > 0; --k) s += alphabet[in.byte() % (sizeof alphabet - 1)];
                // Both ends run from -4 to 43 while the text has at most 39 characters, so a
                // highlight may start before the text, end past it or be reversed.
                const int from = int(in.byte() % 48) - 4, to = int(in.byte() % 48) - 4;
                feedtext(s.c_str(), from, to);
                model.feed(s, from, to);
                break;
            }
            case 1: {  // a long run of one byte
                // From 256 to 65536 bytes in steps of 256, all one of the first four letters of
                // the alphabet: a, b, $ or ^. No line end is among them, so the run has no break
                // of its own.
                const std::string s(size_t(in.byte() + 1) * 256, alphabet[in.byte() % 4]);
                feedtext(s.c_str(), -1, -1);
                model.feed(s, -1, -1);
                break;
            }
            case 2: {  // a diagram
                structure.empty = in.byte() & 1;
                structure.cls = in.byte() % 8;
                structure.span = in.word();
                feeddiagram(uint32_t(in.byte()));
                // The model gets a diagram only when there are objects and the class is below 6.
                // For classes 6 and 7, and for an empty structure, the view is still asked but is
                // expected to add nothing.
                if (!structure.empty && structure.cls < 6) model.diagram();
                break;
            }
            case 3:
                begintextfeed();
                // The model restarts together with the feed, or the next check would compare the
                // new text with the old.
                model = qvxtest::TextModel{};
                break;
            case 4:
                // The model is not told of the end, so the check below expects the same text as
                // before it.
                endtextfeed();
                break;
            case 5:
                scrolltextview(in.byte() % 9, in.word());
                break;
            case 6: {  // the mouse
                // x runs from -20 to 479 and y from -20 to 379, so with the starting page of 400
                // by 300 the pointer also lands outside on every side.
                const int x = in.word() % 500 - 20, y = in.word() % 400 - 20;
                switch (in.byte() % 3) {
                    case 0: selectionmousedown(x, y); break;
                    case 1: selectionmousemove(x, y); break;
                    default: selectionmouseup();
                }
                break;
            }
            case 7:
                if (in.byte() & 1) selectalltext();
                copytextselection();
                break;
            default:
                // Each of the three values can be 0, and the page size below can be 0 as well.
                settextcellmetrics(in.byte() % 40, in.byte() % 4, in.byte() % 12);
                sizetextpage(in.word() % 2000, in.word() % 2000, 16, 25 * (in.byte() % 3), true);
                break;
        }
        const std::string fault = qvxtest::CheckTextRing(&model);
        if (!fault.empty()) Fail(fault, op);
        if (textview.viewbottom != textview.viewtop + textview.pageheight) Fail("view bottom", op);
    }
    // Both objects are locals of this call, so the pointers set at the start are taken back before
    // they go.
    settextscreen(nullptr);
    setdiagramstructure(nullptr);
    return 0;
}
