// Export Report's file: the report rows as a text file or a document,
// saved whole at the end through the host's safe save.
#pragma once

#include <string>

#include "print/printrange.h"
#include "print/reportrender.h"

namespace qvx {

// The rows the range dialog chose: hits from .. to (bRangeByHits set), the
// current record alone (its place in the hits, else the record itself), or
// every hit.
void applyreportrange(const PrintRange& range, long currentRecord, ReportRows* rows);

// The report of `rows` (the columns, footer and word font loaded) written
// to `path` as a text file or a document (its page on `device`, the
// printer, or A4 without one). "" when written, else the text of the box
// to show: "Unable to create file", "UNABLE to create word file" or
// "Error writing file". A document page without room
// (documentpagehasroom) shows message 96, sets bPageFailed, writes nothing
// and gives "". The target is replaced only by a complete file; a
// failure leaves an earlier one as it was and nothing beside it.
std::string exportreportfile(const std::string& path, bool document, const ReportRows& rows,
                             const ReportDevice* device);

}  // namespace qvx
