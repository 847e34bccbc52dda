// Where the search screen's windows go. Positions are designed for a
// 640 x 480 screen and scaled by the main window's size taken at start-up
// (integer arithmetic, truncating):
//
//   scalex(x) = x * W / 640        scaley(y) = y * H / 480
//
//   x1 = scalex(3)   wConn = scalex(33)   xName = x1 + wConn + 1
//   wName = scalex(125)   wHits = scalex(70)
//   h = [INIT] "SearchMaskHeight", or scaley(30) when 0 or absent
//   right = client right (with the "Main" tool bar), else client right -
//           history pane width - scalex(15); then - scalex(10)
//   xHits = right - wHits - 1 - cxVScroll     xEdit0 = xName + wName + 1
//   wArea = xHits - xEdit0 - 1   xEdit = xEdit0 + h - 10   wEdit = wArea - (h - 10)
//   y0 = 190 + scaley(40) with the structure panel (database 1), else scaley(2)
//   row r's top = y0 + (h + 1) * r
//
// Row r (container coordinates): connector (x1, top + 1, wConn - 5, h - 2),
// none for row 0; name (xName, top + 1, wName - 20, h - 2); browse
// (xName + wName - 15, top + 1, h - 2, h - 2); edit (xEdit, top, wEdit, h);
// hits (xHits, top, wHits, h). The structure panel is 190 units high below
// a 20-unit header (P = scaley(20)); its constants other than P are not scaled.
#pragma once

#include <vector>

namespace qvx {

struct LayoutRect {
    int x = 0, y = 0, cx = 0, cy = 0;  // position and size
    bool operator==(const LayoutRect& o) const {
        return x == o.x && y == o.y && cx == o.cx && cy == o.cy;
    }
};

struct SearchLayoutInput {
    int W = 640, H = 480;         // the main window's size at start-up
    int clientRight = 0;          // the main window's client rectangle
    int clientTop = 0;
    int maskHeight = 0;           // [INIT] "SearchMaskHeight", 0 none
    bool mainToolBar = false;     // [INIT] "HistoryRibbonBar" ToolBar
    int historyPaneWidth = 0;     // nHistoryPaneWidth
    int searchTop = 0;            // nSearchTop
    int cxVScroll = 16;           // SM_CXVSCROLL
    bool structurePanel = true;   // database 1
    int rows = 0;                 // rows of the search mask (at most 100)
    // The panel's texts as their font draws them: a label's height and the
    // width "Structure Drawing" needs on its button (0: the sizes above fit).
    int labelHeight = 0;
    int drawingTextWidth = 0;
};

struct SearchRowLayout {
    LayoutRect connector;  // cx 0 for row 0: none
    LayoutRect name, browse, edit, hits;
};

struct SearchLayout {
    // The columns.
    int x1 = 0, wConn = 0, xName = 0, wName = 0, wHits = 0, h = 0, right = 0;
    int xHits = 0, xEdit0 = 0, wArea = 0, xEdit = 0, wEdit = 0, y0 = 0;
    // Main-window statics.
    LayoutRect hitCount, header;  // the thermometer takes the header's place
    // Structure panel (valid when structurePanel).
    LayoutRect labelMode, labelQuery, labelHits;
    LayoutRect vline[2], hline[3];
    LayoutRect queryWindow, drawingButton, strucHits, stopButton;
    LayoutRect substructure, exact, viewHits, strucConnector, structureFirst;
    std::vector<SearchRowLayout> rows;
    // Vertical line step of the container: the distance between the name
    // buttons of rows 0 and 1 (h + 1 also for a single row).
    int lineStep = 0;
};

int scalex(int x, int W);
int scaley(int y, int H);

SearchLayout layoutsearchscreen(const SearchLayoutInput& in);

}  // namespace qvx
