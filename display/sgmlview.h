// The SGML view's portable half: the per-view state (ViewData), the rules
// of its scroll bars, its formatting with the hot spots made anew, the
// compound markers of the combined edition, and the inversions a drag
// draws. The window itself ("SGML View Window") is display/win32/sgmlview_win.h.
#pragma once

#include <cstdint>
#include <string>

#include "display/hotspots.h"
#include "platform/qvxsgml.h"
#include "support/scrollcodes.h"

namespace qvx {

// ViewData flags.
enum : uint32_t {
    kViewReformat = 1u << 0,
    kViewInPaint = 1u << 1,
    kViewCursorReset = 1u << 2,
    kViewSelecting = 1u << 3,
    kViewSizeChanged = 1u << 4,
    kViewVertScrollBar = 1u << 5,  // the vertical scroll bar is shown
    kViewFixed = 1u << 6,          // never shows a vertical scroll bar (the entry-name strip)
};

// The bottom of a view that the formatter never paints.
constexpr int32_t kSgmlViewBottomMargin = 20;

struct SgmlViewData {
    int32_t documentHeight = 0;  // raised by 1 when it equals the page height
    int32_t vertPos = 0;         // document pixel at the top of the view
    int32_t pageHeight = 0;      // client height less the bottom margin
    int32_t horzRange = 0;       // format width + 1 (page-width layout)
    int32_t horzPos = 0;
    int32_t clientWidth = 0;
    int32_t vertStep = 0;        // the context's line height, at each paint
    int32_t horzStep = 0;        // its character width
    ListGlobal source;           // the chunks shown; the view owns them
    SgmlDocument document;
    SgmlFormatContext context;
    SgmlCallbackProc callback = nullptr;
    void* dc = nullptr;          // the window's own device context
    SgmlTextPos selStart{}, selEnd{}, drawnEnd{};
    SgmlHotSpotList hotspots;
    void* handCursor = nullptr;
    void* arrowCursor = nullptr;
    void* currentCursor = nullptr;
    SgmlRect lastRect;           // screen rectangle at the last size change
    uint32_t flags = 0;
};

// The view data of a window, for the callbacks that reach a view through
// their context's window. Bound for the life of the window.
void BindSgmlViewData(void* hWnd, SgmlViewData* vd);
void UnbindSgmlViewData(void* hWnd);
SgmlViewData* FindSgmlViewData(void* hWnd);
// The hot-spot list of the view of that window, nullptr for another window
// (a printer context's).
SgmlHotSpotList* SgmlViewHotSpots(void* hWnd);

// The vertical position of the view that last scrolled or got lines.
extern int32_t nSgmlViewPos;
// A left press happened in an SGML view; the last release was in the
// entry-name strip; the record window may copy.
extern int bSgmlButtonDown;
extern int bClickedInTop;
extern int bCanCopy;

// The position after a scroll request (a ScrollCode): `page` is the page height (across:
// the client width), `extent` the document height (across: the range).
// The result is clamped to extent - page, then to 0; requests that do not
// move (thumb position, end of scroll) keep `pos`.
int32_t SgmlScrollPosition(int request, int32_t thumb, int32_t pos, int32_t step, int32_t page,
                           int32_t extent);
// The document height a view keeps: one more when it equals the page, so
// that a page-high document gets a scroll range of 1.
inline int32_t SgmlViewDocumentHeight(int32_t height, int32_t page) {
    return height == page ? height + 1 : height;
}
// The top of the vertical scroll range: document height - page height while
// the bar is shown, else 0 (which hides it).
int32_t SgmlVertScrollMax(const SgmlViewData& vd);
// The bar is wanted for a document taller than the page.
inline bool SgmlWantsVertScrollBar(const SgmlViewData& vd) {
    return !(vd.flags & kViewFixed) && vd.documentHeight > vd.pageHeight;
}

// Frees the hot spots and forgets the hand cursor and the current cursor.
void FreeSgmlHotSpots(SgmlViewData& vd);
// Formats the source into the document when it is empty, else reformats it;
// the hot spots are made anew and split between the format rectangle's
// left and right edges. With the debug log on each is logged as
// "sgml hot spot KIND ID LEFT TOP RIGHT BOTTOM" (document pixels).
void SgmlViewFormat(SgmlViewData& vd);
// New lines: the hot spots, the document and the old chunks go, `lines`
// (when given) is taken over, the selection and the last window rectangle
// are zeroed, both positions (and nSgmlViewPos) become 0, and the view is
// marked for sizing and formatting.
void SgmlViewNewLines(SgmlViewData& vd, ListGlobal* lines);
// Everything the view owns: hot spots, document and chunks.
void SgmlViewFree(SgmlViewData& vd);
// The selection as Copy gives it: plain text (paragraphs as CR LF), the
// symbols expanded and the escapes ("&amp;", "&lt;" ...) as their
// characters; what the view does not show as text (a picture's number) is
// left out, and so are the line breaks before the first text. False when
// nothing is selected.
bool SgmlSelectionText(SgmlViewData& vd, std::string* text);

// The y of the n-th compound marker (user code 103, from 0) in document
// order, -1 when there is none.
int32_t SgmlCompoundMarkerY(const SgmlDocument& D, long n);
// The record of the compound a click at document y picks: the k-th marker
// stands for first + k - 1; a click at a marker's top picks the compound
// before it, one below the last marker the last, and one above the first
// marker (or without markers) the first.
long SgmlClickedCompound(const SgmlDocument& D, int32_t y, long first);

// What a drag inverts when the end moves, from c1 = compare(start, drawn
// end), c2 = compare(start, end), c3 = compare(drawn end, end).
struct SgmlDragInvert {
    bool drawnToEnd = false;    // drawn end .. end
    bool startToDrawn = false;  // start .. drawn end, then
    bool startToEnd = false;    // start .. end
};
SgmlDragInvert SgmlDragInversions(int c1, int c2, int c3);

}  // namespace qvx
