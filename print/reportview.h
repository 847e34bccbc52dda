// The report view's rules that need no window: the vertical scroll bar of
// many rows, the row under a point, and a preview column's dragged edge.
#pragma once

#include <string>
#include <vector>

#include "print/reportcols.h"

namespace qvx {

// Rows per step of the vertical scroll bar: (rows - 1) / 32767 + 1.
long reportrowscale(long rows);
// The scroll bar's maximum: (rows - 1) / scale.
long reportscrollmax(long rows);
// The top row after a scroll request (support/scrollcodes.h; `pos` the
// thumb's position): lines move 1, pages 5, the thumb `pos` x scale, the
// thumb's end the last row; clamped to 0 .. rows - 1.
long reportscrolltop(long top, long rows, int code, int pos);

// The row of the row table holding y (row k spans starts[k] to
// starts[k + 1]; below the last: the last); -1 above the first or none.
int reportrowat(const std::vector<int>& starts, int y);

// The column whose right edge lies within 5 pixels of x (scrolled by
// xScroll); -1 when none.
int findcolumnedge(const ColumnList& list, int x, int xScroll);
// A column definition as the report section keeps it: "NAME,FACE,POINTS,
// WIDTH,STYLE,SORT" and ",HEADING" when the heading is not the name.
std::string columndefinition(const ReportColumn& col);
// The section key the column was read from, "Field<n>".
std::string columnkeyname(const ReportColumn& col);
// Moves column n's right edge to x (scrolled by xScroll) at logPixelsX:
// the later columns follow, the width in twips is set and *key gets the
// column's new definition. False, with nothing changed, when the column
// would be a quarter inch wide or less.
bool resizereportcolumn(ColumnList& list, int n, int x, int xScroll, int logPixelsX, std::string* key);

}  // namespace qvx
