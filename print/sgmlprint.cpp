/*
 * Prints records through the SGML formatter as one job. StartSgmlPrint prepares the format context
 * and remembers it in gRun; for each record SetSgmlPrintRecord updates the position and
 * PrintSgmlRecord formats and paints the text waiting in SgmlPrintLines. EndSgmlPrint closes the
 * document and the progress display and clears gRun. Since gRun is a single global, only one job
 * can run at a time, and its context and progress object must outlive the job.
 */
#include "print/sgmlprint.h"

#include <cstdio>
#include <cstring>

#include "display/linelist.h"
#include "display/recoptions.h"
#include "platform/qvxsgml.h"
#include "print/pageheader.h"
#include "support/debuglog.h"
#include "config/ini.h"
#include "textdb/specfile.h"

namespace qvx {

namespace {

struct Run {
    SgmlFormatContext* X = nullptr;
    PrintProgress* progress = nullptr;
    BlockHandle info;
};
Run gRun;

PrintInfo* Info() {
    // A missing or too small block counts as no print info; callers then skip the position and the
    // progress display.
    if (!gRun.info || gRun.info->size() < sizeof(PrintInfo)) return nullptr;
    return reinterpret_cast<PrintInfo*>(gRun.info->data());
}

}  // namespace

std::string printjobname(const char* what) {
    const int db = nCurrentDatabase >= 1 && nCurrentDatabase <= kMaxDatabases ? nCurrentDatabase : 1;
    const std::string name = InitSettings.szDatabaseName[db - 1];
    return name.empty() ? std::string(what) : name + " " + what;
}

int StartSgmlPrint(SgmlFormatContext* X, const PrintInfo* pi, PrintProgress* progress, const char* docName) {
    if (!X) return 0;
    if (docName) X->print.docName = docName;
    InstallPageHeaders();
    gRun.X = X;
    gRun.progress = progress;
    X->flags |= kSgmlFlagFirstRecord;
    X->flags &= ~kSgmlFlagLastRecord;
    X->visibleRect = X->formatRect;
    if (pi) {
        gRun.info = GlobalBlockAlloc(sizeof(PrintInfo));
        // The job works on its own copy, so counting records does not alter the caller's
        // PrintInfo.
        if (gRun.info) std::memcpy(gRun.info->data(), pi, sizeof(PrintInfo));
    }
    // The context gets a bare pointer; gRun.info keeps the block alive behind it until
    // EndSgmlPrint.
    X->printInfo = gRun.info.get();
    X->flags &= ~kSgmlFlagHeader12;
    X->flags |= kSgmlFlagPaginate;
    X->pageNumber = 1;
    X->print.noRoom = false;
    return 1;
}

bool SgmlPrintNoRoom() { return gRun.X && gRun.X->print.noRoom; }

SgmlFormatContext* SgmlPrintContext() { return gRun.X; }

void SetSgmlPrintRecord(long lRecord1) {
    if (PrintInfo* pi = Info()) {
        pi->lRecord = int32_t(lRecord1);
        // Call this once before each record is printed: with lOrdinal starting at 0, the third
        // call makes the status read "Hit 3 of" the total.
        ++pi->lOrdinal;
    }
}

int PrintSgmlRecord(int bFirst, int bLast, int bStrategy) {
    SgmlFormatContext* X = gRun.X;
    if (!X) {
        SgmlPrintLines.clear();
        return 0;
    }
    // Each record's pages count from 1 where records start pages; printed
    // one after another they share pages and the numbers run on.
    if (cDataType != 1 && !bStrategy && !bCatalogue && !bPrintContinuous) X->pageNumber = 1;
    if (PrintInfo* pi = Info()) {
        char status[64];
        if (bStrategy)
            std::snprintf(status, sizeof status, "Strategy");
        else
            std::snprintf(status, sizeof status, "Hit %li of %li", long(pi->lOrdinal),
                          long(pi->lAllRecords));
        // An answer of 2 stops the record. The waiting lines are dropped so that they cannot turn
        // up in the next one, and the document stays open for the caller to end.
        if (gRun.progress && gRun.progress->Update(status) == 2) {
            SgmlPrintLines.clear();
            return 0;
        }
    }
    if (bFirst)
        X->flags |= kSgmlFlagFirstRecord;
    else
        X->flags &= ~kSgmlFlagFirstRecord;
    if (bLast)
        X->flags |= kSgmlFlagLastRecord;
    else
        X->flags &= ~kSgmlFlagLastRecord;
    int ok = 1;
    if (SgmlPrintLines.empty()) {
        // A record that printed nothing (a later hit of a block printed
        // already): no page, but the last one ends the document.
        if (bLast && X->print.docOpen) ok = QvxSgmlEndDocument(X, 0);
        return ok;
    }
    ListGlobal L;
    for (const std::string& c : SgmlPrintLines) QvxListGlobalAdd(nullptr, &L, kGhnd, 0, c.c_str(), 0);
    // The lines are now in L, so the shared list is emptied before formatting; a failure below
    // leaves nothing behind for the next record.
    SgmlPrintLines.clear();
    SgmlDocument D;
    if (!QvxSgmlFormat(X, &L, &D, "<print page>")) {
        DebugLog("print: the record cannot be formatted");
        ok = 0;
    } else if (X->print.noRoom) {
        // Nothing is printed on a page whose body would overprint its header
        // and footer; the caller says so.
        DebugLog("print: the margins leave no room for the text");
        ok = 0;
    } else if (!QvxSgmlPaint(X, &D, &L, 0, 0)) {
        DebugLog("print: a page call failed");
        ok = 0;
    }
    // Reached after success and failure alike. D and L are freed only now because painting uses
    // both.
    QvxSgmlFreeDocument(X, &D);
    QvxListGlobalFree(nullptr, &L);
    return ok;
}

// Ends just the document, with 1 where a normal end passes 0. The progress display and gRun remain
// until EndSgmlPrint.
void AbortSgmlPrint() {
    if (gRun.X && gRun.X->print.docOpen) QvxSgmlEndDocument(gRun.X, 1);
}

int EndSgmlPrint() {
    if (!gRun.X) return 1;
    if (gRun.X->print.docOpen) QvxSgmlEndDocument(gRun.X, 0);
    if (gRun.progress) gRun.progress->Close();
    // The context's pointer is cleared before gRun is reset, since the reset lets go of the block
    // it points to.
    gRun.X->printInfo = nullptr;
    gRun = Run{};
    return 1;
}

}  // namespace qvx
