// The record navigator: steps through a hit list one hit at a time, each
// step showing the hit in the record window, by hand or on a timer. The
// step rule `stephit` also serves the record window's next and previous
// commands. The Windows dialog is search/win32/navigator_win.h.
#pragma once

#include <cstdint>

namespace qvx {

// The next (bForward) or previous hit of bit list nList from lRecord; -1
// when there is none or lRecord (forward: lRecord + 1) lies outside the
// data set's records.
long stephit(int nList, long lRecord, int bForward);

// The navigator's state and its controls' states.
struct NavigatorState {
    long lHits = 0;         // the list's hits when it started
    int bStepForward = 1;   // direction of the last step
    int bAutoStep = 0;      // the auto-step box is checked
    bool bNextEnabled = false, bPreviousEnabled = false, bAutoEnabled = false;
    long lHitShown = 0;     // the current record's number in the list (from 1), 0 none yet
};

// Set-up: lCurrent becomes the first hit at or after lStart; true when there
// is one (the record window is then to show it), false leaves lCurrent.
bool startnavigator(NavigatorState& s, int nList, long lStart, int32_t& lCurrent);
// Next: true when lCurrent moved (show it).
bool navigatornext(NavigatorState& s, int nList, int32_t& lCurrent);
// Previous: false on record 0 (nothing happens); else true (show lCurrent,
// which stays when no earlier hit exists).
bool navigatorprevious(NavigatorState& s, int nList, int32_t& lCurrent);
// After a step: the auto-step timer runs again while the box is checked and
// the step's direction can go on.
bool navigatorrearm(const NavigatorState& s);

// The system sizes the placement reads.
struct NavigatorMetrics {
    int cxVScroll = 0, cxFrame = 0, cyCaption = 0, cyFrame = 0, cyMenu = 0;
};
// Where [INIT] "BrowseBox" puts a dialog `width` wide over the record window
// at viewLeft/viewTop/viewRight (screen coordinates): 1 (TopRight) and 3
// (TopLeft) give a position; any other value keeps the template's (false).
bool navigatorposition(int iBrowseBox, int viewLeft, int viewTop, int viewRight, int width,
                       const NavigatorMetrics& m, int* x, int* y);

}  // namespace qvx
