// Text positions in a formatted document: hit testing, order, inversion of
// ranges and the markup of a range. A position is kept as the source offset
// of a character boundary, so it stays valid when the document is laid out
// again at another width.
#pragma once

#include <string>

#include "platform/sgmltypes.h"

namespace qvx {

// A boundary on a row: x in document pixels and its source offset.
struct SgmlBoundary {
    int32_t x;
    int32_t source;
};

// The boundaries of a row, left to right in item order.
void SgmlRowBoundaries(SgmlFormatContext* X, const SgmlDocument* D, size_t row,
                       std::vector<SgmlBoundary>* out);

// The row holding y (the first or last row beyond the ends); -1 when empty.
long SgmlRowAt(const SgmlDocument* D, int32_t y);

// The boundary nearest to (x, y).
bool SgmlHitTest(SgmlFormatContext* X, const SgmlDocument* D, int32_t x, int32_t y,
                 SgmlTextPos* pos);

// Where a source offset lies: its row and the x of its boundary.
bool SgmlResolve(SgmlFormatContext* X, const SgmlDocument* D, int32_t source, size_t* row,
                 int32_t* x);

// Inverts the rows' parts between the two positions.
void SgmlInvert(SgmlFormatContext* X, const SgmlDocument* D, const SgmlTextPos& a,
                const SgmlTextPos& b);

// The markup of source offsets [from, to): the style controls open at `from`,
// the source, and the ends of the styles open at `to`.
std::string SgmlRangeMarkup(const SgmlFormatContext* X, const SgmlDocument* D, int32_t from,
                            int32_t to);

}  // namespace qvx
