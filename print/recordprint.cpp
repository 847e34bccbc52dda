/*
 * Prints the hits of a bit list, or one single record, as one print job. lPrintingLast is the
 * cursor: each pass composes its record into SgmlPrintLines, hands it to the print engine and then
 * moves on to the next set bit. Once StartSgmlPrint has succeeded, every way out of the loop
 * passes through EndSgmlPrint, with AbortSgmlPrint before it when the run stopped early.
 */
#include "print/recordprint.h"

#include "display/composer.h"
#include "display/linelist.h"
#include "display/recoptions.h"
#include "print/pageheader.h"
#include "print/sgmlprint.h"
#include "support/debuglog.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/specfile.h"

namespace qvx {

int32_t lPrintingFirst = 0, lPrintingThis = 0, lPrintingLast = 0, lPrintingEnd = 0;
uint32_t bPrintRunning = 0, bPrintCancel = 0;

namespace {
constexpr int kMsgCannotPrint = 76;
constexpr int kMsgNoRoom = 96;
}

std::tm RecordPrintHost::now() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    // When the local time cannot be had, the result stays all zero.
    if (std::tm* l = std::localtime(&t)) out = *l;
    return out;
}

int printsgmlrecords(SgmlFormatContext* X, int nList, long first, long last, bool bJump,
                     RecordPrintHost& host, PrintProgress* progress) {
    lPrintingFirst = lPrintingLast = lPrintingThis = int32_t(first);
    lPrintingEnd = int32_t(last);
    bPrintRunning = 1;
    // An empty range counts as success and starts no print job.
    if (lPrintingThis > lPrintingEnd) {
        bPrintRunning = 0;
        return 1;
    }
    // A jump takes the first record without looking at the bit list. Otherwise a negative result
    // means no hit: the count is 0 and the loop below is skipped.
    long rec = bJump ? lPrintingThis : NextSetBit(nList, lPrintingLast);
    lPrintingLast = int32_t(rec);
    long all = bJump ? 1 : (rec >= 0 ? CountBits(nList, rec, lPrintingEnd) : 0);
    PrintInfo pi = MakePrintInfo(host.now(), all);
    DebugLogf("Printing: pi.lAllRecords=%ld,lPrintingThis=%ld,lPrintingLast=%ld,lPrintingEnd=%ld",
              all, long(lPrintingThis), long(lPrintingLast), long(lPrintingEnd));
    SgmlPrintLines.clear();
    if (!StartSgmlPrint(X, &pi, progress, printjobname("Records").c_str())) {
        bPrintRunning = 0;
        // No refusal behind the progress box.
        if (progress) progress->Close();
        ErrorBox(host.owner(), kMsgCannotPrint);
        return 0;
    }
    bool early = false;
    bool firstRecord = true;
    while (lPrintingLast >= 0 && lPrintingLast <= lPrintingEnd) {
        // The next hit is looked up before printing because PrintSgmlRecord must be told whether
        // this record is the last.
        long next = bJump ? -1 : NextSetBit(nList, lPrintingLast + 1);
        bool lastRecord = next < 0 || next > lPrintingEnd;
        SetSgmlPrintRecord(lPrintingLast + 1);
        host.setrecordstrucs(lPrintingLast);
        if (!adl_print(lPrintingLast)) {
            early = true;
            break;
        }
        if (bPrintContinuous && !bCatalogue && !SgmlPrintLines.empty())
            AddSgmlText(0, rulechunk(), -1);
        if (!PrintSgmlRecord(firstRecord, lastRecord, 0)) {
            // Only lack of room gets a message here; other failures end the run without one.
            if (SgmlPrintNoRoom()) {
                if (progress) progress->Close();
                ErrorBox(host.owner(), kMsgNoRoom);
            }
            early = true;
            break;
        }
        firstRecord = false;
        if (lastRecord) break;
        lPrintingLast = lPrintingThis = int32_t(next);
    }
    SgmlPrintLines.clear();
    bPrintRunning = 0;
    if (early) AbortSgmlPrint();
    EndSgmlPrint();
    return early ? 0 : 1;
}

}  // namespace qvx
