// The record print run over a range of the current hit list: the SGML path
// (each record composed into the print list and printed by the SGML print
// engine) and its state. The Windows side (print/win32/printcmd.*) runs the
// dialogs, makes the printer context and calls printsgmlrecords.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/sgmltypes.h"
#include "print/sgmlprint.h"

namespace qvx {

extern int32_t lPrintingFirst, lPrintingThis, lPrintingLast, lPrintingEnd;
extern uint32_t bPrintRunning, bPrintCancel;
// bPrintCommandActive: structures/vugbitlist.h.

// What the run needs around the engine.
class RecordPrintHost {
public:
    virtual ~RecordPrintHost() = default;
    // The record's structure lists, set without showing it.
    virtual void setrecordstrucs(long lRecord) {}
    // The local time the run starts.
    virtual std::tm now();
    // Owner of the run's message boxes.
    virtual void* owner() { return nullptr; }
};

// Prints the hits of bit list nList from record first to record last
// (0-based) on X (prepared for the printer) through the SGML engine; with
// bJump only record first (a hypertext jump is shown). 1 when every record
// printed, 0 when the run stopped early (cancel, composer or page failure;
// the document is then aborted) or could not start (message 76).
int printsgmlrecords(SgmlFormatContext* X, int nList, long first, long last, bool bJump,
                     RecordPrintHost& host, PrintProgress* progress);

}  // namespace qvx
