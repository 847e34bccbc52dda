/*
 * Works out scroll positions, hit tests and column resizing for the report view from plain
 * numbers. Row counts are scaled so that the scroll bar's maximum stays below 32767, and
 * reportscrolltop turns a thumb position back into a row. findcolumnedge finds the column to drag;
 * resizereportcolumn applies the drag and gives back the column's new definition text.
 */
#include "print/reportview.h"

#include <cstdio>

#include "print/reportfields.h"
#include "support/scrollcodes.h"

namespace qvx {

// 32767 rows give scale 1, 32768 rows give 2.
long reportrowscale(long rows) { return rows > 0 ? (rows - 1) / 32767 + 1 : 1; }

long reportscrollmax(long rows) { return rows > 0 ? (rows - 1) / reportrowscale(rows) : 0; }

long reportscrolltop(long top, long rows, int code, int pos) {
    const long scale = reportrowscale(rows);
    switch (code) {
        case kScrollLineUp: --top; break;
        case kScrollLineDown: ++top; break;
        case kScrollPageUp: top -= 5; break;
        case kScrollPageDown: top += 5; break;
        // With 100000 rows the scale is 4 and the maximum 24999; 24999 x 4 is only 99996, so the
        // end needs its own case.
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            // The thumb's end reaches the last row whatever the scale.
            top = pos >= reportscrollmax(rows) ? rows - 1 : long(pos) * scale;
            break;
        case kScrollTop: top = 0; break;
        case kScrollBottom: top = rows - 1; break;
        default: break;
    }
    // The upper limit comes first: with no rows it gives -1, which the next test raises to 0.
    if (top > rows - 1) top = rows - 1;
    if (top < 0) top = 0;
    return top;
}

// starts holds one value more than there are rows, the last being the bottom of the last row: {0,
// 20, 50} is two rows, and y = 60 gives row 1.
int reportrowat(const std::vector<int>& starts, int y) {
    if (starts.size() < 2 || y < starts[0]) return -1;
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        if (y < starts[k + 1]) return int(k);
    return int(starts.size()) - 2;
}

int findcolumnedge(const ColumnList& list, int x, int xScroll) {
    const int at = x + xScroll;
    for (size_t i = 0; i < list.columns.size(); ++i) {
        const int right = list.columns[i].xRight;
        if (right >= at - 5 && right <= at + 5) return int(i);
        // Stopping here relies on the right edges ascending through the list.
        if (right > at + 5) return -1;
    }
    return -1;
}

std::string columndefinition(const ReportColumn& col) {
    const char* name = col.iField >= 0 && col.iField < kMaxReportFields ? ReportFields[col.iField].szName : "";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s,%s,%u,%u,%u,%u", name, col.szFace, col.nPoints, col.nWidth, col.fStyle,
                  col.nSort);
    std::string def = buf;
    if (std::string(col.szHeading) != name) def += std::string(",") + col.szHeading;
    return def;
}

std::string columnkeyname(const ReportColumn& col) { return "Field" + std::to_string(col.nKey); }

bool resizereportcolumn(ColumnList& list, int n, int x, int xScroll, int logPixelsX, std::string* key) {
    if (n < 0 || size_t(n) >= list.columns.size() || logPixelsX <= 0) return false;
    ReportColumn& col = list.columns[size_t(n)];
    const int d = x + xScroll - col.xRight;
    if (!(col.xLeft + logPixelsX / 4 < col.xRight + d)) return false;
    col.xRight += d;
    // At 96 pixels an inch, a column starting at 100 whose edge moves from 196 to 220 is 120
    // pixels wide: 120 x 1440 / 96 = 1800 twips.
    col.nWidth = uint32_t(long(col.xRight - col.xLeft) * 1440 / logPixelsX);
    for (size_t i = size_t(n) + 1; i < list.columns.size(); ++i) {
        list.columns[i].xLeft += d;
        list.columns[i].xRight += d;
    }
    *key = columndefinition(col);
    return true;
}

}  // namespace qvx
