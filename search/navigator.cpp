/*
 * Moves a current record along the set bits of a hit list. startnavigator looks for the first hit,
 * and the two step functions ask stephit for a neighbour; once lCurrent is settled, Refresh
 * derives the button states and hit number from it. navigatorrearm reads those states to decide
 * whether automatic stepping goes on.
 */
#include "search/navigator.h"

#include "support/vubit.h"
#include "textdb/dbopen.h"

namespace qvx {

namespace {

void Refresh(NavigatorState& s, int nList, long lCurrent) {
    s.bNextEnabled = stephit(nList, lCurrent, 1) != -1;
    s.bPreviousEnabled = lCurrent != 0 && stephit(nList, lCurrent, 0) != -1;
    // Counting from record 0 through lCurrent numbers the hit: with hits 2, 5 and 9, record 5
    // gives 2.
    s.lHitShown = lCurrent >= 0 ? CountBits(nList, 0, lCurrent) : 0;
}

}  // namespace

long stephit(int nList, long lRecord, int bForward) {
    if (bForward) {
        long r = lRecord + 1;
        if (r < 0 || r >= lRecordCount) return -1;
        return NextSetBit(nList, r);
    }
    if (lRecord < 0 || lRecord >= lRecordCount) return -1;
    long p = PrevSetBit(nList, lRecord);
    // PrevSetBit hands back lRecord itself when there is no earlier hit, so that value becomes -1.
    return p == lRecord ? -1 : p;
}

bool startnavigator(NavigatorState& s, int nList, long lStart, int32_t& lCurrent) {
    s = NavigatorState{};
    s.lHits = lRecordCount > 0 ? CountBits(nList, 0, lRecordCount - 1) : 0;
    s.bAutoEnabled = s.lHits > 1;
    long r = NextSetBit(nList, lStart < 0 ? 0 : lStart);
    const bool found = r >= 0 && r < lRecordCount;
    if (found) lCurrent = int32_t(r);
    Refresh(s, nList, lCurrent);
    // Refresh has just counted up to the unchanged lCurrent, which this search did not choose, so
    // the number goes back to 0.
    if (!found) s.lHitShown = 0;
    return found;
}

bool navigatornext(NavigatorState& s, int nList, int32_t& lCurrent) {
    long r = stephit(nList, lCurrent, 1);
    if (r == -1) return false;
    lCurrent = int32_t(r);
    s.bStepForward = 1;
    Refresh(s, nList, lCurrent);
    s.bPreviousEnabled = true;
    return true;
}

bool navigatorprevious(NavigatorState& s, int nList, int32_t& lCurrent) {
    if (lCurrent < 1) return false;
    s.bStepForward = 0;
    long p = stephit(nList, lCurrent, 0);
    if (p != -1) lCurrent = int32_t(p);
    Refresh(s, nList, lCurrent);
    s.bNextEnabled = true;
    return true;
}

bool navigatorrearm(const NavigatorState& s) {
    return s.bAutoStep && (s.bStepForward ? s.bNextEnabled : s.bPreviousEnabled);
}

bool navigatorposition(int iBrowseBox, int viewLeft, int viewTop, int viewRight, int width,
                       const NavigatorMetrics& m, int* x, int* y) {
    // For 1, viewRight 800, a scroll bar of 16 and width 200 give x = 584.
    if (iBrowseBox != 1 && iBrowseBox != 3) return false;
    *x = iBrowseBox == 1 ? viewRight - m.cxVScroll - width : viewLeft + m.cxFrame;
    *y = viewTop + m.cyCaption + m.cyFrame + m.cyMenu;
    return true;
}

}  // namespace qvx
