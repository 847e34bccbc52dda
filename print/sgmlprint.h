// The SGML print engine: one run's formatting context on the printer, the
// kept copy of its PrintInfo (where the page-header callback finds it) and
// its progress box; each record of the print list formatted with the page
// layout "<print page>" and painted page by page.
//
// Calling order: StartSgmlPrint; per record SetSgmlPrintRecord, the print
// composer, PrintSgmlRecord; EndSgmlPrint (AbortSgmlPrint first when the
// run stopped early). Without a started run the calls do nothing.
#pragma once

#include <string>

#include "platform/sgmltypes.h"
#include "print/printinfo.h"

namespace qvx {

// The progress box of a run ("Printing"): its status line, and whether the
// user cancelled (2). Closed before a box that stops the run, and again at
// the run's end: a second Close does nothing.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    virtual int Update(const char* text) { return 0; }
    virtual void Close() {}
};

// Takes over X (prepared for the printer: device, tables, format rectangle,
// callback) for the run: flags bit 4 set, bit 5 clear, bit 12 clear, bit 3
// set, page number 1, and a copy of *pi in X->printInfo (the run goes on
// without one when pi is null). 1 started, 0 when X is null.
// docName (when given) names the print job.
int StartSgmlPrint(SgmlFormatContext* X, const PrintInfo* pi, PrintProgress* progress, const char* docName = nullptr);
// A print job's name: the open database's name and what is printed
// ("compounds Records"); `what` alone without a database name.
std::string printjobname(const char* what);
// The run's context, or null.
SgmlFormatContext* SgmlPrintContext();
// The kept copy: lRecord = lRecord1, lOrdinal + 1.
void SetSgmlPrintRecord(long lRecord1);
// Prints SgmlPrintLines as one record (the list is emptied); 0 when the user
// cancelled, a page call failed or the page has no room for the text (then
// nothing was started on the printer). An empty list prints no page, but the
// last record still ends the document.
int PrintSgmlRecord(int bFirst, int bLast, int bStrategy);
// The run's margins, header and footer leave the page's body no line.
bool SgmlPrintNoRoom();
// Ends the run's printer document without keeping it.
void AbortSgmlPrint();
// Ends the run: a document still open is ended, the box closed, the copy
// freed and the context given back. Always 1.
int EndSgmlPrint();

}  // namespace qvx
