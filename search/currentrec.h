// The current record: which record of which hit list the record window, the
// hit lists and the navigator show, and how the record window was reached.
// The record window writes most of it; the hit lists, the navigator and the
// commands read and set it.
#pragma once

#include <cstdint>

// lCurrentRec, iReportView and bHitListScreen live with the composer and the
// block reader, which read them.
#include "display/composer.h"
#include "display/layouts.h"
#include "display/recblock.h"

namespace qvx {

// The bit list the record window steps through (nWhichList when it opened).
extern uint32_t nViewList;
// The record shown before a hypertext jump; -1 when no jump is pending.
extern int32_t hyperjumped;
// How the record window was reached: 0 the hit list, 1 direct display, 2 the report screen.
enum : uint8_t { kFromHitList = 0, kFromDirect = 1, kFromReport = 2 };
extern uint8_t cViewOrigin;
// The record the navigator starts at.
extern int32_t lNavigatorRec;

// The record window shows the report-style hit list, the report preview, a
// report page (either); it is being printed (it then paints nothing).
extern uint32_t bReportShown, bReportPrinting;
// The current record has a structure.
extern uint32_t bHasStructure;
// A record window for the structure program's records is asked for (the
// creation consumes it), and this one is such a window.
extern uint32_t bVugViewRequest, bVugView;
// The record window hosts the SGML display.
extern uint32_t bSgmlInViewWnd;
// The picture window follows the record. (The record has a generics
// document: bHasGenerics, display/layouts.h, set by the main-field layout.)
extern uint32_t bPictureTool;

// A pending hypertext jump is taken back: the record before it becomes
// current again.
void restorehyperjump();

// [INIT] "HitListStyle": 0 the hit-list dialog, else the hit list as a
// report page in the record window.
int hitliststyle();

}  // namespace qvx
