/*
 * Chooses which hits a report covers and writes them as a text file or a document. A ReportRows
 * holds the hits and a window, first and count, that applyreportrange narrows. exportreportfile
 * sets the mode globals that runreport reads, and turns the outcome into the caller's message
 * text.
 */
#include "print/reportexport.h"

#include "platform/qvxword.h"
#include "print/exporttext.h"
#include "print/recexport.h"
#include "print/reportcols.h"
#include "print/reportfields.h"
#include "support/resource.h"

namespace qvx {

void applyreportrange(const PrintRange& range, long currentRecord, ReportRows* rows) {
    const long hits = long(rows->hits.size());
    rows->first = 0;
    rows->count = rows->hits.size();
    if (range.byHits) {
        long from = range.from, to = range.to;
        clamphitrange(hits, &from, &to);
        if (hits <= 0) return;
        // Hit numbers are 1-based and inclusive: from 3, to 5 gives first 2 and count 3.
        rows->first = size_t(from - 1);
        rows->count = size_t(to - from + 1);
        bRangeByHits = 1;
    } else if (range.currentOnly) {
        for (size_t i = 0; i < rows->hits.size(); ++i)
            if (rows->hits[i] == currentRecord) {
                rows->first = i;
                rows->count = 1;
                return;
            }
        // The window still starts at 0 here, so the replaced list is covered whole.
        rows->hits = {currentRecord};
        rows->count = 1;
    }
}

std::string exportreportfile(const std::string& path, bool document, const ReportRows& rows,
                             const ReportDevice* device) {
    cReportMode = kReportExport;
    if (!document) return exporttextfile(path, [&] { runreport(rows, device); });
    bPageFailed = 0;
    if (!documentpagehasroom(lpszReportSection, device)) {
        ErrorBox(pfnReportBoxOwner ? pfnReportBoxOwner() : hMainWnd, kMsgNoPageRoom);
        bPageFailed = 1;
        return "";
    }
    if (!QvxWordCreate(path.c_str())) return "UNABLE to create word file";
    // The renderer tells a document from a text file by this, so it is set before runreport.
    nExportKind = kExportDocument;
    runreport(rows, device);
    const bool ok = QvxWordClose() != 0;
    nExportKind = kExportText;
    return ok ? "" : "Error writing file";
}

}  // namespace qvx
