#include "shell/scroll.h"

namespace qvx {

int scrollposition(int code, int pos, int max, int thumb) {
    switch (code) {
        case kScrollLineUp: return pos > 0 ? pos - 1 : pos;
        case kScrollLineDown: return pos < max ? pos + 1 : pos;
        case kScrollPageUp: return pos - 10 < 0 ? 0 : pos - 10;
        case kScrollPageDown: return pos + 10 > max ? max : pos + 10;
        case kScrollThumbPosition:
        case kScrollThumbTrack: return thumb;
        case kScrollTop: return 0;
        case kScrollBottom: return max;
        default: return pos;
    }
}

PaneScroll scrollpane(int code, int thumb, int position, int max, int extent, int offset) {
    PaneScroll s;
    s.position = scrollposition(code, position, max, thumb);
    s.offset = offset;
    if (s.position == position) return s;
    s.changed = true;
    s.offset = int(long(s.position) * extent / 10);
    s.delta = offset - s.offset;
    return s;
}

// A window larger than at start hides nothing.
int hiddenwidth(int startRight, int clientWidth, int vscrollWidth) {
    int e = startRight - clientWidth + vscrollWidth;
    return e > 0 ? e : 0;
}

int hiddenheight(int startBottom, int clientHeight) {
    int e = startBottom - clientHeight;
    return e > 0 ? e : 0;
}

}  // namespace qvx
