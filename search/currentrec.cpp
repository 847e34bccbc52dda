/*
 * Defines the starting values of shared record and view state, and restores the record number kept
 * in hyperjumped.
 */
#include "search/currentrec.h"

#include "config/ini.h"
#include "support/debuglog.h"

namespace qvx {

uint32_t nViewList = 2;
int32_t hyperjumped = -1;
uint8_t cViewOrigin = kFromHitList;
int32_t lNavigatorRec = 0;
uint32_t bReportShown = 0, bReportPrinting = 0;
uint32_t bHasStructure = 0;
uint32_t bVugViewRequest = 0, bVugView = 0;
uint32_t bSgmlInViewWnd = 0;
uint32_t bPictureTool = 0;

void restorehyperjump() {
    if (hyperjumped == -1) return;
    lCurrentRec = hyperjumped;
    // Cleared once used, so a second call leaves lCurrentRec alone.
    hyperjumped = -1;
}

int hitliststyle() { return InitSettings.iHitListStyle; }

}  // namespace qvx
