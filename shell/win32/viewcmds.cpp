/*
 * Carries out the commands of the record window and of the hit lists that lead to it.
 * recordcommandrows enters the handlers in the command table, most with a rule that requires an
 * open record window. They work on shared globals: nWhichList is the bit list in use, nViewList
 * the one the record window goes back to, and lCurrentRec the record shown. A handler typically
 * sets these first and then calls displaycurrentrecord, or showhitlist followed by AfterHitList,
 * which turns the list's answer into a record, the navigator or nothing.
 */
#include "shell/win32/viewcmds.h"

#include <string>

#include "config/ini.h"
#include "display/layouts.h"
#include "display/recblock.h"
#include "display/textview.h"
#include "display/win32/generics_win.h"
#include "display/win32/sgmlview_win.h"
#include "print/win32/hooks.h"
#include "print/win32/printer.h"
#include "print/win32/reportview_win.h"
#include "search/currentrec.h"
#include "search/navigator.h"
#include "search/win32/historyfiles_win.h"
#include "search/win32/hitlist_win.h"
#include "search/win32/hooks.h"
#include "search/win32/navigator_win.h"
#include "shell/help.h"
#include "support/cmdids.h"
#include "shell/win32/hooks.h"
#include "shell/win32/shellwin.h"
#include "shell/win32/viewwnd.h"
#include "support/debuglog.h"
#include "support/host.h"
#include "support/resource.h"
#include "support/vubit.h"
#include "textdb/dbopen.h"
#include "textdb/masks.h"

namespace qvx {

namespace {

HWND Window(const CommandCall& c) { return static_cast<HWND>(c.hWnd); }

// The bounds are inclusive, so 100 records mean bits 0 to 99. Without records the upper bound
// would be -1, hence the test.
long ListHits(int list) { return lRecordCount > 0 ? CountBits(list, 0, lRecordCount - 1) : 0; }

// Bit list `to` becomes a copy of `from` (both are the data set's size).
void CopyList(int from, int to) {
    if (lRecordCount <= 0) return;
    // Clearing first drops bits that are set only in `to`; the OR alone would keep them.
    ClearBits(to, 0, lRecordCount - 1, 0);
    ORBITLISTS(from, to);
}

bool Ask(HWND owner, int id) {
    return BeepMessageBox(owner, LangString(id), BoxCaption().c_str(), kBoxYesNo | kBoxIconExclamation) ==
           kAnswerYes;
}

// What a hit list's result asks for: 2 the navigator at lNavigatorRec,
// another non-zero value the record.
void AfterHitList(HWND hViewWnd, int result) {
    if (result == 2)
        createnavigator(hViewWnd, lNavigatorRec);
    else if (result)
        displaycurrentrecord(hViewWnd, 1);
}

void CloseNavigator() {
    // Sent, not posted, so the navigator has dealt with it before the caller goes on.
    if (hNavigatorDlg) SendMessageA(hNavigatorDlg, WM_COMMAND, IDCANCEL, 0);
}

void BackToMainWindow() {
    if (!hMainWnd) return;
    SetFocus(MainWnd());
    enablebuttons(MainWnd());
    refreshhistorylist(MainWnd());
}

void ViewHits(const CommandCall& c) {
    HWND hWnd = Window(c);
    restorehyperjump();
    viewhits(hWnd, 0);
}

// Asks at most one question: a yes to leaving while a print runs also counts as the confirmation
// to exit. A no to either question leaves the windows open.
void ViewExit(const CommandCall& c) {
    HWND hWnd = Window(c);
    restorehyperjump();
    bExitConfirmed = 0;
    if (printrunning()) {
        if (!Ask(hWnd, 1249)) return;
        bExitConfirmed = 1;
    }
    // The help context belongs to the question below and is reset on both ways out of it.
    lHelpContext = 20030;
    if (!bExitConfirmed && !Ask(hWnd, 1187)) {
        lHelpContext = kNoHelpContext;
        return;
    }
    lHelpContext = kNoHelpContext;
    bExitConfirmed = 1;
    freesavedquery(hWnd);
    if (hViewWnd) DestroyWindow(hViewWnd);
    if (!hMainWnd) return;
    SetFocus(MainWnd());
    SendMessageA(MainWnd(), WM_COMMAND, IDM_EXIT, 0);
}

void ViewMarked(const CommandCall&) {
    // Set before the list opens, because showhitlist is not told which list to show.
    nWhichList = kBitsMarked;
    int r = showhitlist(hViewWnd);
    // Cancelled: the window still shows a record of its own list.
    if (r == 0) nWhichList = int(nViewList);
    AfterHitList(hViewWnd, r);
}

// The record window stands for the record display, or for the entry-name
// strip when the last selection was made there.
void Copy(const CommandCall&) {
    if (bSgmlInViewWnd) {
        if (hSgmlViewWnd && hViewWnd) CopySgmlSelection(hViewWnd);
    } else {
        copytextselection();
    }
}

void SelectAll(const CommandCall&) {
    if (bSgmlInViewWnd) {
        if (cDataType == 2 && bClickedInTop && hwylentryname)
            SelectAllSgml(hwylentryname);
        else if (hSgmlViewWnd)
            SelectAllSgml(hSgmlViewWnd);
    } else {
        selectalltext();
    }
}

// Toggles the mark of the current record, then repaints its report row and updates the buttons
// that depend on marks.
void Mark(const CommandCall& c) {
    HWND hWnd = Window(c);
    const long r = lCurrentRec;
    if (CountBits(kBitsMarked, r, r))
        ClearBits(kBitsMarked, r, r, 0);
    else
        SetBits(kBitsMarked, r, r);
    invalidatereportrow(hWnd, r);
    enableviewbuttons(hWnd);
}

void ClearMarks(const CommandCall& c) {
    HWND hWnd = Window(c);
    lHelpContext = 20045;
    const bool yes = Ask(hWnd, 1203);
    lHelpContext = kNoHelpContext;
    if (yes && lRecordCount > 0) ClearBits(kBitsMarked, 0, lRecordCount - 1, 0);
    enableviewbuttons(hWnd);
}

void MarkAll(const CommandCall& c) {
    HWND hWnd = Window(c);
    // Replaces the marks and does not add to them: a record marked earlier but not in the current
    // list loses its mark.
    CopyList(nWhichList, kBitsMarked);
    enableviewbuttons(hWnd);
}

void BackToList(const CommandCall&) {
    restorehyperjump();
    nWhichList = int(nViewList);
    // The report page serves as hit list only for a style other than 0 and at least two hits;
    // otherwise the list dialog is used.
    if (hitliststyle() != 0 && ListHits(nWhichList) > 1) {
        bHitListScreen = 1;
        displaycurrentrecord(hViewWnd, 1);
        return;
    }
    AfterHitList(hViewWnd, showhitlist(hViewWnd));
}

void Step(const CommandCall& c) {
    const unsigned id = c.id;
    const bool next = id == IDM_NEXTHIT;
    DebugLog(next ? "NEXT" : "PREV");
    clickedrec = -1;  // the compound picked by a click is forgotten
    restorehyperjump();
    // Stepping follows the window's own list, even if another one was selected in between.
    nWhichList = int(nViewList);
    SetFocus(hViewWnd);
    if (!next && lCurrentRec <= 0) return;
    long r = stephit(nWhichList, lCurrentRec, next);
    if (r == -1) return;  // no further hit: the record stays
    lCurrentRec = int32_t(r);
    displaycurrentrecord(hViewWnd, 1);
}

void DisplayView(const CommandCall& c) {
    const unsigned id = c.id;
    // IDM_VIEW1 gives 1; the ids served from IDM_VIEW2 to IDM_VIEW2LAST all give 2.
    cDisplayView = id == IDM_VIEW1 ? 1 : 2;
    displaycurrentrecord(hViewWnd, 1);
}

void CloseRecordWindow(const CommandCall&) {
    restorehyperjump();
    nWhichList = int(nViewList);
    if (hViewWnd) DestroyWindow(hViewWnd);
    BackToMainWindow();
}

// Goes back one level. With exactly one hit there is no list to return to and the window closes.
// In style 0 the hit list opens, and cancelling it closes the window. In other styles the first
// call turns the window into the report page, and a second call from there closes it.
void LeaveRecord(const CommandCall&) {
    restorehyperjump();
    nWhichList = int(nViewList);
    if (ListHits(nWhichList) != 1) {
        CloseNavigator();
        if (hitliststyle() == 0) {
            if (int r = showhitlist(hViewWnd)) {
                AfterHitList(hViewWnd, r);
                return;
            }
        } else if (hViewWnd && !bHitListScreen) {
            // Back to the hit list as a report page.
            bHitListScreen = 1;
            displaycurrentrecord(hViewWnd, 1);
            return;
        }
    }
    bHitListScreen = 0;
    if (InitSettings.bCombineHistoryScreen) freesavedquery(hViewWnd);
    // Read before the window is destroyed, so the choice below does not depend on what its
    // destruction changes.
    const bool vug = bVugView != 0;
    if (hViewWnd) DestroyWindow(hViewWnd);
    if (!vug) BackToMainWindow();
}

void DisplayMask(const CommandCall& c) {
    HWND hWnd = Window(c);
    const unsigned id = c.id;
    // The ids count up from IDM_DISPLAYMASK1, which gives 1; the third id gives 3. The mask is
    // reloaded before the record is drawn with it.
    nDisplayMask = int32_t(id - IDM_DISPLAYMASK1 + 1);
    reloaddisplaymask(hWnd);
    displaycurrentrecord(hWnd, 1);
}

// -1 means that no hyperlink was followed. Back then leaves the record or returns to the list,
// depending on where the view came from, by way of the main window's command handling.
void HyperBack(const CommandCall&) {
    if (hyperjumped == -1) {
        if (hMainWnd)
            SendMessageA(MainWnd(), WM_COMMAND, cViewOrigin == kFromHitList ? IDM_LEAVERECORD : IDM_BACKTOLIST, 0);
        return;
    }
    backfromhyperjump(hViewWnd, 1);
}

bool RecordWindowOpen() { return hViewWnd != nullptr; }

// Command 134: the loaded bookmarks (the current list, and the marks) are
// shown from their first record: the hit list unless there is one hit.
void LoadBookmarks(const CommandCall& c) {
    HWND hWnd = Window(c);
    if (!loadbookmarks(hWnd)) return;
    CopyList(nWhichList, kBitsMarked);
    const long first = NextSetBit(nWhichList, 0);
    const long hits = ListHits(nWhichList);
    if (!hViewWnd) {
        // From the main window: shown as View Hits shows a list.
        showcurrentlist();
        return;
    }
    // NextSetBit can find nothing in an empty list; the current record then stays.
    if (first >= 0 && first < lRecordCount) lCurrentRec = int32_t(first);
    nViewList = uint32_t(nWhichList);
    enableviewbuttons(hWnd);
    if (hits == 0) return;
    if (hits == 1) {
        displaycurrentrecord(hViewWnd, 1);
        return;
    }
    CloseNavigator();
    const int r = showhitlist(hViewWnd);
    // Cancelled: the window shows the first bookmark, not the record before.
    AfterHitList(hViewWnd, r == 0 ? 1 : r);
}

// Command 162: the hit list's current record opened.
void OpenReportRow(const CommandCall&) {
    // Needs a report on display and iReportView at 0.
    if (!bReportShown || iReportView) return;
    openreportrow(hViewWnd, 0, 0, 1);
    openlistrecord(hViewWnd);
}

// Command 288: the print preview, only with a printer.
void ReportScreen(const CommandCall&) {
    if (checkprinter(hViewWnd)) showreportpreview(hViewWnd);
}

// Command 59: the generics list of the block shown.
void Generics(const CommandCall&) {
    // Needs a block with generics and a configured generics file. An empty path from the list
    // means there is nothing to view.
    if (!bHasGenerics || !InitSettings.szZefGenericsFile[0]) return;
    const std::string path = showzefgenerics(hViewWnd);
    if (!path.empty()) viewZEFGeneric(hViewWnd, path);
}

}  // namespace

// With no history entry selected, the subset of the current query becomes the text list; otherwise
// the entry's hits are loaded. In both cases kBitsStrucText ends as a copy of kBitsText, so that
// copy has to come last. Neither parameter is used.
void viewhits(HWND, int) {
    const int entry = selectedhistoryentry();
    if (entry < 0) {
        CopyList(kBitsSubset, kBitsText);
        nWhichList = kBitsText;
        CopyList(kBitsText, kBitsStrucText);
    } else {
        // A history entry whose hits do not load leaves the list as it was.
        if (!loadhistoryhits(MainWnd(), entry)) return;
        nWhichList = kBitsText;
        CopyList(kBitsText, kBitsStrucText);
    }
    if (entry < 0) freesavedquery(MainWnd());
    showcurrentlist();
}

// Closes an open record window and shows nWhichList afresh. No hits end here with the saved query
// freed. One hit goes straight to its record; several go through the hit list dialog in style 0,
// or open as a report page in other styles.
void showcurrentlist() {
    const long hits = ListHits(nWhichList);
    if (hViewWnd) DestroyWindow(hViewWnd);
    if (hits == 0) freesavedquery(MainWnd());
    if (hits == 0) return;
    // There is at least one hit at this point, so a set bit is found.
    lCurrentRec = int32_t(NextSetBit(nWhichList, 0));
    bHitListScreen = hitliststyle() != 0 && hits > 1 ? 1 : 0;
    resetreportview();
    // 1 makes AfterHitList show the record when no list dialog was needed.
    int r = 1;
    if (hitliststyle() == 0 && hits > 1) {
        // The record window is gone: the main window owns the list.
        r = showhitlist(MainWnd());
        // Cancelled before a new record window exists, so the user is left in the main window.
        if (r == 0) return;
    }
    if (!createviewwindow(MainWnd())) {
        freesavedquery(MainWnd());
        return;
    }
    AfterHitList(hViewWnd, r);
}

// Each row covers an inclusive range of ids, so IDM_NEXTHIT to IDM_PREVHIT both reach Step, which
// tells them apart by the id. The rows without a rule, View Hits and the bookmarks, also work from
// the main window; the handlers of the others may count on hViewWnd.
void recordcommandrows(CommandTable& t) {
    struct Row {
        unsigned first, last;
        CommandHandler run;
        CommandRule rule;
    };
    const Row rows[] = {
        {IDM_VIEWHITS, IDM_VIEWHITS, ViewHits, nullptr},
        {IDM_VIEWEXIT, IDM_VIEWEXIT, ViewExit, RecordWindowOpen},
        {IDM_VIEWMARKED, IDM_VIEWMARKED, ViewMarked, RecordWindowOpen},
        {IDM_REPORTSCREEN, IDM_REPORTSCREEN, ReportScreen, RecordWindowOpen},
        {IDM_OPENREPORTROW, IDM_OPENREPORTROW, OpenReportRow, RecordWindowOpen},
        {IDM_VIEWCOPY, IDM_VIEWCOPY, Copy, RecordWindowOpen},
        {IDM_MARK, IDM_MARK, Mark, RecordWindowOpen},
        {IDM_SELECTALL, IDM_SELECTALL, SelectAll, RecordWindowOpen},
        {IDM_CLEARMARKS, IDM_CLEARMARKS, ClearMarks, RecordWindowOpen},
        {IDM_MARKALL, IDM_MARKALL, MarkAll, RecordWindowOpen},
        {IDM_BACKTOLIST, IDM_BACKTOLIST, BackToList, RecordWindowOpen},
        {IDM_NEXTHIT, IDM_PREVHIT, Step, RecordWindowOpen},
        {IDM_VIEW2, IDM_VIEW2LAST, DisplayView, RecordWindowOpen},
        {IDM_VIEW1, IDM_VIEW1, DisplayView, RecordWindowOpen},
        {IDM_CLOSEVIEW, IDM_CLOSEVIEW, CloseRecordWindow, RecordWindowOpen},
        {IDM_LEAVERECORD, IDM_LEAVERECORD, LeaveRecord, RecordWindowOpen},
        {IDM_DISPLAYMASK1, IDM_DISPLAYMASK9, DisplayMask, RecordWindowOpen},
        {IDM_HYPERBACK, IDM_HYPERBACK, HyperBack, RecordWindowOpen},
        {IDM_GENERICS, IDM_GENERICS, Generics, RecordWindowOpen},
        {IDM_LOADMARKS, IDM_LOADMARKS, LoadBookmarks, nullptr},
    };
    for (const Row& r : rows)
        for (unsigned id = r.first; id <= r.last; ++id) t.Serve(id, r.run, r.rule);
}

}  // namespace qvx
